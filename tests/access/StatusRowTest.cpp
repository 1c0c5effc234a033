// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusRow.h"

#include <gtest/gtest.h>

namespace {

TEST(StatusRow, fieldsKeepTheirFormPlaceUnlessTheOneBeforeReachesIt)
{
    struct Case
    {
        const char* what;
        std::vector<StatusRow::Field> fields;
        std::vector<int> lefts;
    } cases[] = {
        {"all fit", {{16, 30}, {64, 30}, {104, 10}}, {16, 64, 104}},
        {"a wide speed pushes the parity", {{16, 30}, {64, 45}, {104, 10}}, {16, 64, 115}},
        {"the push goes on down the row",
         {{16, 30}, {64, 45}, {104, 10}, {120, 10}},
         {16, 64, 115, 131}},
        {"room again further on", {{16, 30}, {64, 45}, {104, 10}, {176, 80}}, {16, 64, 115, 176}},
        {"the first field stays where it is", {{16, 200}}, {16}},
        {"no fields", {}, {}},
    };
    // A field is {left, width}, and 6 is the gap kept after it. {64, 45} ends at 109, so the field
    // at 104 moves to 115; that one ends at 125 and pushes 120 to 131, while 176 is clear and
    // stays.
    for (const Case& c : cases)
        EXPECT_EQ(StatusRow::lefts(c.fields, 6), c.lefts) << c.what;
}

} // namespace
