// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// BandMapWindow: the window of one band's map ("Band Map 20m - Tarvik 16"),
// a window of its own over the main window, holding the map itself
// (BandMapView) and passing on what the operator asks of it. It says when
// the operator closes it (closed()); going away with the main window is no
// closing.

#include "BandMapView.h"

#include <QMargins>
#include <QRect>
#include <QWidget>

class BandMapWindow : public QWidget
{
    Q_OBJECT
public:
    explicit BandMapWindow(Band band, QWidget* parent = nullptr);

    static QString titleFor(Band band);

    // Where a map opens, its client area: wholly within the screen's
    // available area (with its frame around it), 80 % of its height, at
    // least MinWidth wide; beside the main window's frame, to the right
    // where there is room, else to the left, else at the screen's right
    // edge; level with the main window's top where it can be.
    static constexpr int MinWidth = 360;
    static QRect placement(const QRect& available, const QRect& mainFrame,
                           const QMargins& frame, int width);

    Band band() const { return m_view->band(); }
    BandMapView* view() const { return m_view; }

signals:
    void tuneRequested(const Spot& spot);
    void sendSpotRequested(double kHz, const QString& call);
    void closed(Band band);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    BandMapView* m_view;
};
