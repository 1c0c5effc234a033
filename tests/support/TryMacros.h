// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt Test's QTRY_ macros report a failure to a Qt Test run and then return
// from the function; a GoogleTest binary has no such run, so the failure was
// lost and the test passed without checking the rest. These take their place
// in the tests: they wait the same way, then fail the test as ASSERT_ does.
// Every test file gets this header first (the test support's compile
// options), so no test can fall back on Qt Test's own.
#include "QtPrinters.h"

#include <QTest>
#include <gtest/gtest.h>

#undef QTRY_VERIFY_WITH_TIMEOUT
#undef QTRY_VERIFY
#undef QTRY_COMPARE_WITH_TIMEOUT
#undef QTRY_COMPARE

#define QTRY_VERIFY_WITH_TIMEOUT(expr, timeout)                                                    \
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(expr); }, (timeout))) << #expr

#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 5000)

// The expression is read once per try and the last value read is the one
// compared: reading it again could give another answer (a radio asked twice).
#define QTRY_COMPARE_WITH_TIMEOUT(expr, expected, timeout)                                         \
    do {                                                                                           \
        auto qtryLast = (expr);                                                                    \
        if (!(qtryLast == (expected)))                                                             \
            (void)QTest::qWaitFor(                                                                 \
                [&] {                                                                              \
                    qtryLast = (expr);                                                             \
                    return qtryLast == (expected);                                                 \
                },                                                                                 \
                (timeout));                                                                        \
        ASSERT_EQ(qtryLast, expected) << #expr;                                                    \
    } while (false)

#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, 5000)
