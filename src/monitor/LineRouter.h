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
};

// The route of a gathered line; userTrigger is the operator's own marker,
// tried last and never found when empty.
Route route(QByteArrayView line, QByteArrayView userTrigger);

// Removes characters with codes 0 to 32 from both ends; 128 to 255 stay.
QByteArray TrimLine(QByteArrayView text);

} // namespace LineRouter
