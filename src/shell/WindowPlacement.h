#pragma once
// Where the main window goes when the settings file places it: the size and
// the position as read, kept within the screens. The window is never made
// larger than the screens have room for (one side at a time; a window may
// span side-by-side screens), and one that would lie wholly off every screen
// is moved onto the screen nearest to it, as little as brings it on. A window
// that is partly on a screen stays where it is, reaching past its edges.

#include <QList>
#include <QRect>

namespace WindowPlacement {

// `wanted`: left, top, width and height as the settings give them.
// `screens`: the available area of each screen (without panels and docks).
// With no screens known the placement is kept as it is.
QRect onScreens(const QRect& wanted, const QList<QRect>& screens);

// The available area of each screen the program may show a window on.
QList<QRect> availableScreens();

} // namespace WindowPlacement
