// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drawing of one band's map: the band's frequency scale with ticks in
// kHz, every spot of the model on that band (not hidden) at its frequency
// with its frequency, call, grade letter and what it is needed for (a star
// and the words), older spots fainter, labels spread apart where spots
// crowd, each tied to its frequency by a leader line; the radio's frequency
// as a line across with its value, the view following it as it tunes.
// Labels never overlap: where the spots shown do not all fit one under
// another, the view shows fewer kHz about the keyboard's spot or the radio
// (BandMapScale::fit), and - zooms out only as far as they fit. It opens
// about the radio, else where the spots are densest.
// Everything is measured from the widget's font, so it grows with the font
// and the screen's scale.
//
// Keys: Up and Down move between the spots in frequency order, Home and End
// to the ends; Enter asks to tune to the spot, S to send a spot of it;
// + and - zoom; Esc closes the window. A click chooses a spot, a double
// click tunes to it. A screen reader finds the spots as
// the items of a list, named as BandMapText::spoken() says, and is told of
// each move as the focus going to that item.

#include "BandMapScale.h"
#include "BandMapSpot.h"
#include "Spot.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <vector>

class QAccessibleInterface;

class BandMapView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int AgeingIntervalMs = 20000;

    explicit BandMapView(Band band, QWidget* parent = nullptr);
    ~BandMapView() override;

    Band band() const { return m_scale.band(); }
    // Any model answering SpotRowRoles; read again as it changes.
    void setModel(QAbstractItemModel* model);
    // Reads the model now (it is also read soon after each change).
    void refresh();

    // The radio's frequency; nothing when it is not known (no line drawn).
    void setRadioFrequency(std::optional<qint64> hz);
    std::optional<qint64> radioFrequency() const { return m_radioHz; }

    const std::vector<BandMapSpot>& spots() const { return m_spots; }
    const BandMapScale& scale() const { return m_scale; }
    // The spot under the keyboard, -1 for none.
    int currentIndex() const { return m_current; }
    // Where a spot's label is drawn; empty while it is out of view.
    QRect labelRect(int index) const;
    // Where the radio's line is drawn, nothing while it is not.
    std::optional<int> radioLineY() const;

    // The spot whose label is at a point, -1 for none.
    int spotAt(const QPoint& point) const;
    // What is shown, in words: "14020.0 to 14030.0 kHz shown, radio on
    // 14.025.0".
    QString viewDescription() const;

    QSize sizeHint() const override;

    // The accessible item of a spot, kept while the spot is there.
    QAccessibleInterface* accessibleItem(int index) const;

signals:
    void tuneRequested(const Spot& spot);
    void sendSpotRequested(double kHz, const QString& call);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Metrics
    {
        int line;       // height of a line of text
        int unit;       // an average character's width
        int headerBottom;
        int scaleTop;
        int scaleHeight;
        int axisX;
        int labelX;
    };
    Metrics metrics() const;
    // Fits the view to the spots (opening it the first time it is shown)
    // and places their labels.
    void relayout();
    // The keyboard's spot, else the radio; -1 for neither.
    double focusKHz() const;
    void setCurrent(int index);
    void tuneToCurrent();
    void tellFocus();
    void trimAccessibleItems();
    QString labelText(const BandMapSpot& spot) const;
    QFont labelFont(const BandMapSpot& spot) const;
    QString headerText() const;

    QPointer<QAbstractItemModel> m_model;
    QTimer m_refreshSoon;
    QTimer m_ageing;
    BandMapScale m_scale;
    std::vector<BandMapSpot> m_spots;
    std::vector<BandMapScale::Placed> m_placed;
    std::vector<int> m_placedOf; // index into m_placed per spot, -1 out of view
    int m_current = -1;
    bool m_opened = false;
    std::optional<qint64> m_radioHz;
    mutable std::vector<QAccessible::Id> m_items;
};
