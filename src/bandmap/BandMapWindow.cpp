// SPDX-License-Identifier: GPL-3.0-or-later
#include "BandMapWindow.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include <algorithm>

// Wraps one band's map in a top-level window that adds only a title, a starting place and word of
// its closing. Requests to tune or to send a spot go from the view's signals straight to the
// window's own, so a user of the window need not know the view. The keyboard focus given to the
// window lands on the view.
BandMapWindow::BandMapWindow(Band band, QWidget* parent)
    : QWidget(parent, Qt::Window), m_view(new BandMapView(band, this))
{
    // The program ends with its main window, whatever maps are open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(titleFor(band));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
    connect(m_view, &BandMapView::tuneRequested, this, &BandMapWindow::tuneRequested);
    connect(m_view, &BandMapView::sendSpotRequested, this, &BandMapWindow::sendSpotRequested);
}

QString BandMapWindow::titleFor(Band band)
{
    return QStringLiteral("Band Map %1 - Tarvik 16").arg(BandPlan::name(band));
}

QRect BandMapWindow::placement(const QRect& available, const QRect& mainFrame,
                               const QMargins& frame, int width)
{
    const int frameWide = frame.left() + frame.right();
    const int frameHigh = frame.top() + frame.bottom();
    const int outerWidth = std::min(std::max(width, MinWidth) + frameWide, available.width());
    const int outerHeight = available.height() * 8 / 10;
    const int leftmost = available.left();
    // The furthest left edge at which the whole frame still fits; it is used as it is when neither
    // side has room.
    const int rightmost = available.left() + available.width() - outerWidth;
    int x = rightmost;
    int y = available.top();
    if (mainFrame.isValid()) {
        // right() is the last pixel inside, hence the 1. On a 1920 by 1000 screen with the main
        // frame from 0 to 1199 and an outer width of 370, rightmost is 1550 and x is 1200.
        if (mainFrame.right() + 1 <= rightmost)
            x = mainFrame.right() + 1;
        else if (mainFrame.left() - outerWidth >= leftmost)
            x = mainFrame.left() - outerWidth;
        // A main window at 300 with a map 800 high on that screen gives 200, the lowest top that
        // fits.
        y = std::clamp(mainFrame.top(), available.top(),
                       available.top() + available.height() - outerHeight);
    }
    return QRect(x + frame.left(), y + frame.top(), outerWidth - frameWide,
                 outerHeight - frameHigh);
}

void BandMapWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closed(band());
}
