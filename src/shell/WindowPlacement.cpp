// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <limits>

namespace WindowPlacement {

namespace {

// How far a rectangle is from a screen: 0 when they overlap.
long long distance(const QRect& window, const QRect& screen)
{
    // QRect's right() and bottom() are the last pixel inside, so two screens side by side, ending
    // at 99 and starting at 100, are 1 apart; only a shared pixel gives 0.
    auto gap = [](int low, int high, int otherLow, int otherHigh) -> long long {
        if (high < otherLow)
            return static_cast<long long>(otherLow) - high;
        if (otherHigh < low)
            return static_cast<long long>(low) - otherHigh;
        return 0;
    };
    const long long dx = gap(window.left(), window.right(), screen.left(), screen.right());
    const long long dy = gap(window.top(), window.bottom(), screen.top(), screen.bottom());
    // The square orders distances as well as the root would. The sum is kept in long long because
    // squared pixel gaps can exceed an int.
    return dx * dx + dy * dy;
}

// Moves one side as little as brings [position, position + length) into
// [low, low + room).
int into(int position, int length, int low, int room)
{
    // This also keeps the bounds of the clamp below in order; std::clamp is undefined when the
    // upper one is less than the lower.
    if (length >= room)
        return low;
    // With length 400 and room 1920 from 0, position 1800 becomes 1520, while 300 stays.
    return std::clamp(position, low, low + room - length);
}

// The screen a rectangle overlaps most; null when it overlaps none.
const QRect* mostOverlapped(const QRect& window, const QList<QRect>& screens)
{
    const QRect* most = nullptr;
    long long mostArea = 0;
    for (const QRect& screen : screens) {
        const QRect common = screen.intersected(window);
        const long long area = common.isEmpty() ? 0 : 1LL * common.width() * common.height();
        // The strict comparison keeps the first screen on a tie and leaves null when no pixel is
        // shared. The pointer returned leads into the caller's list, so that list must outlive its
        // use.
        if (area > mostArea) {
            mostArea = area;
            most = &screen;
        }
    }
    return most;
}

} // namespace

QRect onScreens(const QRect& wanted, const QList<QRect>& screens)
{
    if (screens.isEmpty())
        return wanted;
    QRect all;
    for (const QRect& screen : screens)
        all = all.united(screen);
    // The size limit is the rectangle round all screens: two of 1920 by 1080 side by side allow a
    // width of 3840.
    QRect placed(wanted.topLeft(), QSize(std::min(wanted.width(), all.width()),
                                         std::min(wanted.height(), all.height())));

    // Whether it is on a screen is judged with at least one pixel each way.
    const QRect footprint(placed.topLeft(),
                          QSize(std::max(placed.width(), 1), std::max(placed.height(), 1)));
    const QRect* nearest = nullptr;
    long long nearestDistance = std::numeric_limits<long long>::max();
    for (const QRect& screen : screens) {
        // One shared pixel is enough to keep the position, whichever screen it is on.
        const long long d = distance(footprint, screen);
        if (d == 0)
            return placed;
        if (d < nearestDistance) {
            nearestDistance = d;
            nearest = &screen;
        }
    }
    // The list is not empty here, so nearest is set. The footprint's length is used so that an
    // empty window lands on a pixel of the screen, not just past its edge.
    placed.moveTo(into(placed.left(), footprint.width(), nearest->left(), nearest->width()),
                  into(placed.top(), footprint.height(), nearest->top(), nearest->height()));
    return placed;
}

QRect wholeOnScreen(const QRect& placed, const QList<QRect>& screens)
{
    const QRect* most = mostOverlapped(placed, screens);
    if (!most)
        return placed;
    QRect moved = placed;
    // Each side is judged alone. Without this test a side wider than the screen would be pulled to
    // its left edge by into().
    if (placed.width() <= most->width())
        moved.moveLeft(into(placed.left(), placed.width(), most->left(), most->width()));
    if (placed.height() <= most->height())
        moved.moveTop(into(placed.top(), placed.height(), most->top(), most->height()));
    return moved;
}

QRect frameWholeOnScreen(const QRect& client, const QMargins& frame, const QList<QRect>& screens)
{
    const QRect outer = client.marginsAdded(frame);
    const QRect* most = mostOverlapped(outer, screens);
    if (!most)
        return client;
    QRect cut = client;
    // A screen 1080 high with a client of 1070 and a frame of 30 above and 5 below makes 1105, so
    // the client is cut to 1045. A client that is itself above 1080 keeps its height.
    if (outer.width() > most->width() && client.width() <= most->width())
        cut.setWidth(most->width() - frame.left() - frame.right());
    if (outer.height() > most->height() && client.height() <= most->height())
        cut.setHeight(most->height() - frame.top() - frame.bottom());
    // Only the chosen screen is passed on, so the cut rectangle cannot be matched to another one.
    // The frame is put on for the move and taken off again, as callers deal in client rectangles.
    return wholeOnScreen(cut.marginsAdded(frame), {*most}).marginsRemoved(frame);
}

namespace {

// Waits for the window manager's frame round a window, then fits it once.
class FrameFit : public QObject
{
public:
    // The window is the parent, so a fit that never comes about is deleted with it.
    explicit FrameFit(QWidget* window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched == m_window &&
            (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show))
            fitOnceFramed();
        // The events are only watched; returning false lets the window handle them as usual.
        return false;
    }

private:
    void fitOnceFramed()
    {
        // Until the platform window exists, is visible and reports a frame, the filter stays
        // installed and the next move, resize or show tries again.
        const QWindow* handle = m_window ? m_window->windowHandle() : nullptr;
        if (!handle || handle->frameMargins().isNull() || !m_window->isVisible())
            return;
        const QRect client = m_window->geometry();
        const QRect fitted =
            frameWholeOnScreen(client, handle->frameMargins(), availableScreens());
        // The filter goes before setGeometry(), whose own move and resize events would otherwise
        // enter here again. Deletion is deferred because this object is still running its event
        // filter.
        m_window->removeEventFilter(this);
        deleteLater();
        if (fitted != client)
            m_window->setGeometry(fitted);
    }

    QPointer<QWidget> m_window;
};

} // namespace

void fitFrameWhenKnown(QWidget* window)
{
    // The window owns the object, which deletes itself after the fit, so no pointer is kept.
    new FrameFit(window);
}

bool desktopScales()
{
    for (const QScreen* screen : QGuiApplication::screens())
        if (!qFuzzyCompare(screen->devicePixelRatio(), 1.0))
            return true;
    return false;
}

QList<QRect> availableScreens()
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

} // namespace WindowPlacement
