// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which window a received line goes to. Seven markers are looked for in the
// line, in a fixed order, byte for byte and with letter case; the first one
// found decides. The text from the marker on (for talk lines from 8
// characters before it) is cut out; the window then gets it trimmed.

#include <QByteArray>
#include <QByteArrayView>

namespace LineRouter {

enum class Window { None, DX, Announcements };

struct Route
{
    Window window = Window::None;
    QByteArray cut; // from the start position to the end of the line, untrimmed
    bool byUserTrigger = false; // the operator's own marker decided
};

// The route of a gathered line; userTrigger is the operator's own marker,
// tried last and never found when empty.
//
// A trigger of the form "CALL de" is how the node addresses that call, and
// so is its prompt ("Q1OPR de GB7XYZ 25-Dec-2026 1644Z dxspider >"): a line
// that the trigger starts, that then names a station, a date (25-Dec-2026)
// and a time (1644Z), and that ends with ">", goes to no window; talk to the
// call ("Q1OPR de DL1ABC: hi") still goes to the announcements.
Route route(QByteArrayView line, QByteArrayView userTrigger);

// Whether the line is the node's prompt to the call of such a trigger.
bool isNodePrompt(QByteArrayView line, QByteArrayView userTrigger);

// Removes characters with codes 0 to 32 from both ends; 128 to 255 stay.
QByteArray TrimLine(QByteArrayView text);

} // namespace LineRouter
