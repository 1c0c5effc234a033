// SPDX-License-Identifier: GPL-3.0-or-later
// The line sent to the node for a spot: exactly the bytes of a good spot,
// and nothing at all, with the reason, for anything a node could take
// otherwise.
#include "SpotLine.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Checks the conversion of a frequency, a call and a comment into the bytes of one DX command, or
// into a refusal with its reason. Each row of the table goes through SpotLine::make(), and the
// expected bytes decide which way it is checked: bytes mean an accepted line, no bytes mean a
// refusal whose text has to contain a given part. A test of its own covers the greatest length,
// where the comment is what has to be shortened. A line is either sent whole or not at all; no row
// expects a repaired or shortened one.
struct Case
{
    const char* name;
    double kHz;
    QString call;
    QString comment;
    QByteArray bytes;  // what goes out; empty: refused
    QString refusedAs; // a part of the reason
};

// The frequency is rounded to one decimal, so 14025.06 gives 14025.1 and 14025.04 gives 14025.0.
// Blanks around call and comment are dropped, but a line feed at the end of the comment is
// refused, not trimmed. Positions count from 1 in characters: after "73 " the next one is
// character 4, and one outside the BMP, two units in a QString, has to be quoted whole. The nul
// row is built from a QChar because a plain literal would end at the nul.
const Case cases[] = {
    {"good", 14025.1, "Q9XYZ", "up 2", "DX 14025.1 Q9XYZ up 2\r", {}},
    {"no comment, no blank after the call", 14025.1, "Q9XYZ", "", "DX 14025.1 Q9XYZ\r", {}},
    {"blanks around call and comment",
     14025.1,
     "  q9xyz ",
     "  up 2  ",
     "DX 14025.1 Q9XYZ up 2\r",
     {}},
    {"blanks inside the comment kept",
     7025.0,
     "Q9XYZ",
     "tnx  qso",
     "DX 7025.0 Q9XYZ tnx  qso\r",
     {}},
    {"portable call", 3525.5, "q9/q1abc/p", "", "DX 3525.5 Q9/Q1ABC/P\r", {}},
    {"every printable sign",
     14025.1,
     "Q9XYZ",
     "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
     "DX 14025.1 Q9XYZ !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~\r",
     {}},

    {"whole kHz get a decimal", 14025, "Q9XYZ", "", "DX 14025.0 Q9XYZ\r", {}},
    {"rounded up to one decimal", 14025.06, "Q9XYZ", "", "DX 14025.1 Q9XYZ\r", {}},
    {"rounded down to one decimal", 14025.04, "Q9XYZ", "", "DX 14025.0 Q9XYZ\r", {}},
    {"hertz of the radio", 14025.0999, "Q9XYZ", "", "DX 14025.1 Q9XYZ\r", {}},
    {"lowest frequency", 100.0, "Q9XYZ", "", "DX 100.0 Q9XYZ\r", {}},
    {"microwave", 10489540.5, "Q9XYZ", "", "DX 10489540.5 Q9XYZ\r", {}},
    {"below what a spot can be", 99.9, "Q9XYZ", "", {}, "frequency"},
    {"negative", -14025.0, "Q9XYZ", "", {}, "frequency"},
    {"not a number", std::numeric_limits<double>::quiet_NaN(), "Q9XYZ", "", {}, "frequency"},
    {"infinite", std::numeric_limits<double>::infinity(), "Q9XYZ", "", {}, "frequency"},

    {"no call", 14025.1, "", "up 2", {}, "There is no call."},
    {"only blanks as call", 14025.1, "   ", "up 2", {}, "There is no call."},
    {"call too short", 14025.1, "Q9", "", {}, "\"Q9\" is not a call"},
    {"call without a digit", 14025.1, "QXYZ", "", {}, "\"QXYZ\" is not a call"},
    {"two words as call", 14025.1, "Q9XYZ UP", "", {}, "is not a call"},
    {"a second command in the call", 14025.1, "Q9XYZ;BYE", "", {}, "is not a call"},
    {"line break in the call", 14025.1, "Q9XYZ\rBYE", "", {}, "is not a call"},
    {"letters beyond ASCII in the call",
     14025.1,
     QString::fromUtf8("Q9XÝZ"),
     "",
     {},
     "is not a call"},

    {"tab", 14025.1, "Q9XYZ", "up\t2", {}, "a tab at character 3"},
    {"carriage return", 14025.1, "Q9XYZ", "up 2\rBYE", {}, "a line break at character 5"},
    {"line feed at the end", 14025.1, "Q9XYZ", "up 2\n", {}, "a line break at character 5"},
    {"bell", 14025.1, "Q9XYZ", "up\a2", {}, "a control character (0x07) at character 3"},
    {"escape", 14025.1, "Q9XYZ", "\x1b[2J", {}, "a control character (0x1b) at character 1"},
    {"delete", 14025.1, "Q9XYZ", "up\x7f", {}, "a control character (0x7f) at character 3"},
    {"nul", 14025.1, "Q9XYZ", QString(QChar(0)) + "x", {}, "a control character (0x00)"},
    {"letter beyond ASCII",
     14025.1,
     "Q9XYZ",
     QString::fromUtf8("tnx Jörg"),
     {},
     QString::fromUtf8("\"ö\" at character 6")},
    {"no-break space", 14025.1, "Q9XYZ", QString::fromUtf8("up\u00a02"), {}, "at character 3"},
    {"a character beyond the BMP whole",
     14025.1,
     "Q9XYZ",
     QString::fromUtf8("73 \U0001F600"),
     {},
     QString::fromUtf8("\"\U0001F600\" at character 4")},
};

TEST(SpotLine, tableOfSpots)
{
    for (const Case& c : cases) {
        // Adds the row's name to each failure below, since all rows share the same lines of code.
        SCOPED_TRACE(c.name);
        const SpotLine::Line line = SpotLine::make(c.kHz, c.call, c.comment);
        // Checked for refused rows too: a refusal must leave no bytes that a caller could send by
        // mistake.
        EXPECT_EQ(line.bytes, c.bytes);
        if (c.bytes.isEmpty()) {
            EXPECT_FALSE(line.ok());
            // Only a part is compared, so the rest of the wording may change. Every string
            // contains the empty one, so a refused row without a text here would check nothing
            // about the reason.
            EXPECT_TRUE(line.refusal.contains(c.refusedAs)) << line.refusal.toStdString();
        } else {
            EXPECT_TRUE(line.ok()) << line.refusal.toStdString();
            // text() is the line as shown, without the carriage return. Accepted lines are plain
            // ASCII, so toLatin1() gives one byte for each character and loses nothing.
            EXPECT_EQ(line.text().toLatin1() + '\r', c.bytes);
        }
    }
}

TEST(SpotLine, aLineANodeTakesAndOneLongerSaysByHowMuch)
{
    // "DX 14025.1 Q9XYZ " is 17 characters.
    const QString fits(80 - 17, QLatin1Char('x'));
    // 17 characters and a comment of 63 make exactly 80, the longest line taken. The limit is on
    // the text; the carriage return is not counted in it.
    const SpotLine::Line longest = SpotLine::make(14025.1, "Q9XYZ", fits);
    ASSERT_TRUE(longest.ok()) << longest.refusal.toStdString();
    EXPECT_EQ(longest.bytes.size(), 81); // and the CR
    // The last character of the comment is still there, so the line was not cut to make it fit.
    EXPECT_TRUE(longest.bytes.endsWith("x\r"));

    // Two characters more: 17 + 65 = 82, which is 2 over the limit. Both numbers have to appear in
    // the message.
    const SpotLine::Line over = SpotLine::make(14025.1, "Q9XYZ", fits + "yz");
    EXPECT_TRUE(over.bytes.isEmpty());
    EXPECT_EQ(over.refusal,
              "The line is 82 characters long; a node takes 80 at most. Shorten the comment by 2.");

    // The blanks taken off the ends do not count.
    EXPECT_TRUE(SpotLine::make(14025.1, "Q9XYZ", "   " + fits + "   ").ok());
}

} // namespace
