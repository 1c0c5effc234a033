// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineRouter.h"
#include "ShortString.h"

#include <gtest/gtest.h>

namespace {

using LineRouter::Window;

// Checks which window a cluster line goes to and what text arrives there. Each case passes through
// ShortString, which holds at most 255 bytes, then route picks the window and the cut, and
// TrimLine strips the cut's ends. Two tables feed one parameterised test, and TrimLine is also
// tested alone. A case that names no trigger of its own uses the default one.
struct Case
{
    QByteArray line;
    Window window;
    QByteArray shown; // the trimmed text the window gets
    QByteArray trigger = "Q9XQZ de";
};

QByteArray routed(const Case& c, Window* window)
{
    const LineRouter::Route r = LineRouter::route(ShortString(c.line).bytes(), c.trigger);
    *window = r.window;
    return LineRouter::TrimLine(r.cut);
}

class Routing : public ::testing::TestWithParam<Case>
{
};

TEST_P(Routing, sendsTheTrimmedCutToItsWindow)
{
    const Case& c = GetParam();
    Window window{};
    const QByteArray text = routed(c, &window);
    EXPECT_EQ(window, c.window) << c.line.constData();
    EXPECT_EQ(text, c.shown) << c.line.constData();
}

// Longer than a ShortString: behind the two line end bytes only 253 of the 300 are kept, and the
// marker after them is lost.
const QByteArray longTail(300, 'x');

// For says and shouts the cut starts eight characters before the marker. In "Q12ABC/P shouts:"
// nine stand there, counting the space, so the Q is lost; before "says:" in the Q1ABC case the
// eight are the line end, the call and the space. A DX marker wins over an announcement earlier in
// the line, and markers are case sensitive.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, Routing,
    ::testing::Values(
        Case{"\r\nDX de Q1ABC: 14025.0 Q2XYZ up 2 1234Z", Window::DX,
             "DX de Q1ABC: 14025.0 Q2XYZ up 2 1234Z"},
        Case{"\r\nDX de Q1ABC: 7025.0 Q2XYZ up 2 1234Z\a", Window::DX,
             "DX de Q1ABC: 7025.0 Q2XYZ up 2 1234Z"},
        Case{"\r\nTo ALL de Q1ABC: net tonight on 3.795", Window::Announcements,
             "ALL de Q1ABC: net tonight on 3.795"},
        Case{"\r\nTo LOCAL de Q1ABC: meeting at 8", Window::Announcements,
             "LOCAL de Q1ABC: meeting at 8"},
        Case{"\r\nQ1ABC says: good morning", Window::Announcements, "Q1ABC says: good morning"},
        Case{"\r\nQ12ABC/P shouts: QRV 20m", Window::Announcements, "12ABC/P shouts: QRV 20m"},
        Case{"\r\nWWV de Q1ABC 18Z: SFI=150, A=12, K=2, No storms", Window::Announcements,
             "WWV de Q1ABC 18Z: SFI=150, A=12, K=2, No storms"},
        Case{"\r\nQ9XQZ de Q1ABC: are you there?", Window::Announcements,
             "Q9XQZ de Q1ABC: are you there?"},
        Case{"\r\nTo ALL de Q1ABC: DX de Q2XYZ 14025.0", Window::DX, "DX de Q2XYZ 14025.0"},
        Case{"\r\nCluster: 42 nodes, 310 users", Window::None, ""},
        Case{"\r\ndx de Q1ABC: 14025.0 Q2XYZ", Window::None, ""}));

// The fourth value replaces the trigger. An empty trigger matches nothing, or the line with "Q9XQZ
// de" near the end would be an announcement.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, Routing,
    ::testing::Values(
        // The first line after start has no line end before it.
        Case{"DX de Q1ABC: 14025.0 Q2XYZ up 2 1234Z", Window::DX,
             "DX de Q1ABC: 14025.0 Q2XYZ up 2 1234Z"},
        Case{"\r\nQ1ABC says:", Window::Announcements, "Q1ABC says:"},
        Case{"\r\nhello world Z", Window::Announcements, "Z", "Z"},
        Case{"\r\n \t DX de \a\x01 ", Window::DX, "DX de"},
        Case{"\r\nTo ALL de", Window::Announcements, "ALL de", "ALL de"},
        Case{"\r\nDX de Q1ABC: DX de Q2XYZ", Window::DX, "DX de Q1ABC: DX de Q2XYZ"},
        // Only the first 255 characters are gathered, so a marker past them is not seen.
        Case{"\r\n" + longTail + "DX de Q1ABC", Window::None, ""},
        // Nine characters before the marker: the first one is cut off.
        Case{"123456789says: hi", Window::Announcements, "23456789says: hi"},
        Case{"\r\n says:\xa0\xff", Window::Announcements, "says:\xa0\xff"},
        Case{"\r\nQ9XQZ de Q1ABC", Window::None, "", ""}, Case{"", Window::None, ""}));

TEST(TrimLine, removesCodesUpTo32AtBothEndsOnly)
{
    EXPECT_EQ(LineRouter::TrimLine(QByteArrayLiteral("\r\n\x00\x1f a b \x7f\x80 \t")),
              "a b \x7f\x80");
    // The length is given explicitly and counts all six bytes, every one of them at or below 32,
    // so nothing remains.
    EXPECT_EQ(LineRouter::TrimLine(QByteArray("\r\n \x01\x02\t", 6)), "");
    // Bytes must be compared as unsigned: as a signed char 0xff is -1, which would count as below
    // 32 and be stripped.
    EXPECT_EQ(LineRouter::TrimLine("\xff"), "\xff");
}

} // namespace
