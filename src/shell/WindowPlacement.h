// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the main window goes when the settings file places it: the size and
// the position as read, kept within the screens. The window is never made
// larger than the screens have room for (one side at a time; a window may
// span side-by-side screens), and one that would lie wholly off every screen
// is moved onto the screen nearest to it, as little as brings it on. A window
// that is partly on a screen stays where it is, reaching past its edges.

#include <QList>
#include <QMargins>
#include <QRect>

class QWidget;

namespace WindowPlacement {

// `wanted`: left, top, width and height as the settings give them.
// `screens`: the available area of each screen (without panels and docks).
// With no screens known the placement is kept as it is.
QRect onScreens(const QRect& wanted, const QList<QRect>& screens);

// Where the desktop scales (QT_SCALE_FACTOR, a high-DPI screen) the saved
// pixels no longer measure the screen they were saved on, and a window that
// fitted there can reach past the edges here, its status bar out of sight.
// There the placement from onScreens is moved, as little as it takes, to lie
// wholly on the screen it overlaps most, on each side where it fits that
// screen (a window spanning side-by-side screens keeps that side).
QRect wholeOnScreen(const QRect& placed, const QList<QRect>& screens);

// The same with the frame the window manager puts round the window (its
// title bar above all), which it adds only once the window is shown: the
// client rectangle `client` is moved, and cut on a side where only the frame
// makes it larger than the screen, so that the frame lies wholly on the
// screen it overlaps most. A side where the window itself is larger than
// that screen (spanning side-by-side screens) is kept.
QRect frameWholeOnScreen(const QRect& client, const QMargins& frame, const QList<QRect>& screens);

// Does that for a top-level window once, as soon as the window manager has
// given it its frame (nothing without a window manager).
void fitFrameWhenKnown(QWidget* window);

// Whether any screen is scaled (device pixels per pixel other than 1).
bool desktopScales();

// The available area of each screen the program may show a window on.
QList<QRect> availableScreens();

} // namespace WindowPlacement
