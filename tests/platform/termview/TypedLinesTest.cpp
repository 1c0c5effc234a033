// SPDX-License-Identifier: GPL-3.0-or-later
// The memory of typed lines: what a line is, the bound of 50, and the bytes
// a recall types to the node.
#include "TypedLines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TypedLines, aLineIsTheBytesUpToEnterWithBackspacesApplied)
{
    TypedLines lines;
    lines.typed("sh/dz\bx\r");
    lines.typed("\b\b\r"); // nothing left to erase, an empty line
    lines.typed("\r");
    lines.typed("bye\tnow\r");
    lines.typed("bye\tnow\r"); // the same again: kept once
    lines.typed("sh/w\x03w\x1b\x7f\r"); // control keys are no text of the line
    lines.typed("half");
    ASSERT_EQ(lines.lines().size(), 3u);
    EXPECT_EQ(lines.lines()[0], "sh/dx");
    EXPECT_EQ(lines.lines()[1], "bye\tnow");
    EXPECT_EQ(lines.lines()[2], "sh/ww");
    EXPECT_EQ(lines.current(), "half");
}

TEST(TypedLines, keepsTheLast50Lines)
{
    TypedLines lines;
    for (int i = 0; i < 120; ++i)
        lines.typed("line " + std::to_string(i) + "\r");
    ASSERT_EQ(lines.lines().size(), 50u);
    EXPECT_EQ(lines.lines().front(), "line 70");
    EXPECT_EQ(lines.lines().back(), "line 119");
    // Recalling goes no further back than the oldest kept.
    std::string last;
    for (int i = 0; i < 60; ++i) {
        const std::string bytes = lines.older();
        if (!bytes.empty())
            last = bytes;
    }
    EXPECT_EQ(lines.current(), "line 70");
    EXPECT_EQ(lines.recalled(), 49);
    EXPECT_EQ(last, std::string(7, '\b') + "line 70");
}

// Each step: the recall, and the bytes it types to the node.
TEST(TypedLines, recallErasesTheLineBeingTypedAndTypesTheLineKept)
{
    TypedLines lines;
    lines.typed("sh/dx\r");
    lines.typed("sh/ann\r");
    lines.typed("sh/w"); // started, not sent
    const struct
    {
        bool older;
        std::string sent;
        std::string current;
    } steps[] = {
        {true, "\b\b\b\bsh/ann", "sh/ann"},
        {true, "\b\b\b\b\b\bsh/dx", "sh/dx"},
        {true, "", "sh/dx"}, // nothing older
        {false, "\b\b\b\b\bsh/ann", "sh/ann"},
        {false, "\b\b\b\b\b\b", ""}, // past the newest: an empty line again
        {false, "", ""},
        {true, "sh/ann", "sh/ann"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.sent);
        EXPECT_EQ(step.older ? lines.older() : lines.newer(), step.sent);
        EXPECT_EQ(lines.current(), step.current);
    }
    // Enter sends the recalled line: it is the newest now, and recalling
    // starts again from it.
    lines.typed("\r");
    EXPECT_EQ(lines.lines().back(), "sh/ann");
    EXPECT_EQ(lines.recalled(), -1);
    EXPECT_EQ(lines.older(), "sh/ann");
}

TEST(TypedLines, nothingKeptRecallsNothing)
{
    TypedLines lines;
    lines.typed("abc");
    EXPECT_EQ(lines.older(), "");
    EXPECT_EQ(lines.newer(), "");
    EXPECT_EQ(lines.current(), "abc");
}

} // namespace
