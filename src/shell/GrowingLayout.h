// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// GrowingLayout: the operator's choice between the window as its form draws
// it (the default: the two list windows and the terminal pane keep their
// places and sizes, only the status bar follows the window) and a layout in
// which the three share the whole client area above the status bar, one
// above the other, with splitters the operator can drag. The pane then shows
// as many rows and columns as its share holds.
//
// The shares follow the window in proportion; the ones the operator dragged
// to are kept in the settings file, in the section "Growing Layout":
//
//   [Growing Layout]
//   On=1
//   Sizes=145,89,120
//
// The section is written only once the operator has chosen the layout at
// least once (or the file has it), so a new installation's file holds only
// the program's usual entries.

#include <QList>
#include <QObject>
#include <QRect>

class QSplitter;
class QWidget;
class TIniFile;

class GrowingLayout : public QObject
{
    Q_OBJECT
public:
    // The client area with the status bar at its bottom edge, and the three
    // windows, top to bottom. Their present geometry is the form's.
    GrowingLayout(QWidget* client, QWidget* statusBar, QList<QWidget*> windows);

    bool On() const { return m_on; }
    void SetOn(bool on);

    // The heights of the three windows in the growing layout.
    QList<int> Sizes() const;
    QSplitter* Splitter() const { return m_splitter; }
    // Gives each window its share again, after one changed its own size (the
    // pane cuts itself to whole cells of a new font).
    void Refit();

    void Load(const TIniFile& ini);
    void Save(TIniFile& ini) const;

    static constexpr int Margin = 8;
    static constexpr int StatusBarHeight = 30;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    QList<int> scaledTo(int available) const;

    QWidget* m_client;
    QWidget* m_statusBar;
    QList<QWidget*> m_windows;
    QList<QRect> m_formGeometry; // where the form puts each window
    QSplitter* m_splitter;
    QList<int> m_shares; // the heights the operator chose, kept in proportion
    bool m_on = false;
    bool m_chosen = false; // the operator has used the layout, or the file has it
};
