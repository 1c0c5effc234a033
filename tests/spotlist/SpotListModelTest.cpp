// SPDX-License-Identifier: GPL-3.0-or-later
// The spot list's rule without a window: at most MaxRows lines, the oldest
// goes first, and a line counts as shown when one of the same length and the
// same characters (a to z read as A to Z) is there.
#include "SpotList.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using Lines = std::vector<QByteArray>;

Lines linesOf(const SpotList& list)
{
    Lines lines;
    for (qsizetype i = 0; i < list.count(); ++i)
        lines.push_back(list.line(i));
    return lines;
}

// Lines offered to a list of the given capacity the way a window offers them
// (each added unless an equal one is shown), and what the list holds then.
struct OfferCase
{
    const char* what;
    std::int16_t capacity;
    Lines offered;
    Lines held;
};

TEST(SpotListRule, keepsTheNewestLinesAndRefusesEqualOnes)
{
    const OfferCase cases[] = {
        {"under capacity", 5, {"A", "B"}, {"A", "B"}},
        {"oldest goes first", 3, {"A", "B", "C", "D", "E"}, {"C", "D", "E"}},
        {"letters fold", 5, {"DX de Q1ABC", "dx DE q1abc"}, {"DX de Q1ABC"}},
        {"digits and signs do not", 5, {"Q1 @", "Q1 `"}, {"Q1 @", "Q1 `"}},
        {"bytes from 128 keep their case", 5, {"\xe4", "\xc4"}, {"\xe4", "\xc4"}},
        {"length counts", 5, {"ABC", "ABC "}, {"ABC", "ABC "}},
        {"a line gone may come back", 2, {"A", "B", "C", "A"}, {"C", "A"}},
        {"a refused line moves nothing", 3, {"A", "B", "C", "b"}, {"A", "B", "C"}},
        {"capacity 0 keeps one", 0, {"A", "B"}, {"B"}},
        {"empty text is a line", 3, {"", "", "A"}, {"", "A"}},
    };
    for (const OfferCase& c : cases) {
        SpotList list;
        list.setMaxRows(c.capacity);
        for (const QByteArray& line : c.offered)
            if (!list.contains(line))
                list.addRow(line);
        EXPECT_EQ(linesOf(list), c.held) << c.what;
        for (const QByteArray& line : c.held)
            EXPECT_TRUE(list.contains(line.toLower())) << c.what;
    }
}

TEST(SpotListRule, addGivesTheRemovedLineAndRemovingTheNewestForgetsIt)
{
    SpotList list;
    list.setMaxRows(2);
    EXPECT_EQ(list.addRow("A"), std::nullopt);
    EXPECT_EQ(list.addRow("B"), std::nullopt);
    EXPECT_EQ(list.addRow("C"), std::optional<QByteArray>("A"));
    EXPECT_FALSE(list.contains("A"));
    list.removeNewest();
    EXPECT_EQ(linesOf(list), (Lines{"B"}));
    EXPECT_FALSE(list.contains("c"));
    // Two equal lines (added without the check): one going leaves the other.
    list.addRow("x");
    list.addRow("X");
    EXPECT_EQ(list.addRow("y"), std::optional<QByteArray>("x"));
    EXPECT_TRUE(list.contains("x"));
}

TEST(SpotListRule, capacityIsZeroTo256)
{
    struct Case
    {
        std::int16_t rows;
        bool changed;
        std::int16_t after;
    } cases[] = {{10, true, 10}, {10, false, 10}, {-1, false, 10}, {257, false, 10},
                 {256, true, 256}, {0, true, 0}};
    SpotList list;
    for (const Case& c : cases) {
        EXPECT_EQ(list.setMaxRows(c.rows), c.changed) << c.rows;
        EXPECT_EQ(list.maxRows(), c.after) << c.rows;
    }
}

} // namespace
