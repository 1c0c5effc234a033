// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PaneCycle: F6 moves the keyboard focus to the next pane of a window,
// Shift+F6 to the one before, round the end. Each pane is a widget; the pane
// that has the focus is the one that holds the focus widget. When none does,
// F6 goes to the first pane and Shift+F6 to the last.
//
// A pane may be a window of its own (the spot table, a band map): F6 and
// Shift+F6 work in it too, and reaching it raises and activates it. A pane
// that is not shown (a window closed) is passed over.

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

class PaneCycle : public QObject
{
    Q_OBJECT
public:
    PaneCycle(QWidget* window, const QList<QWidget*>& panes);

    // Adds a pane after the others; a pane in a window of its own gets the
    // keys there too. A pane already in the cycle stays where it is.
    void addPane(QWidget* pane);
    // Panes that come and go (a band map a window each): asked for at each
    // move, after the others; their windows get the keys as they show.
    void addPanes(std::function<QList<QWidget*>()> panes);

    void next() { move(+1); }
    void previous() { move(-1); }

    // The pane that holds the focus, -1 for none.
    int currentIndex() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void move(int step);
    QList<QWidget*> panes() const;

    void addKeys(QWidget* window);

    QList<QPointer<QWidget>> m_panes;
    QList<QPointer<QWidget>> m_windows; // the windows with the keys
    std::function<QList<QWidget*>()> m_more;
};
