#pragma once
// Every test file gets this header first (the test support's compile
// options). Qt Test's QTRY_ macros report a failed wait through Qt Test's own
// result, which nothing reads in a GoogleTest binary: the test function just
// returned, and the test passed. These keep Qt Test's waiting with events
// handled and report the failure to GoogleTest (as an ASSERT: the test
// function ends there, as it did).
#include <QTest>
#include <gtest/gtest.h>

#undef QTRY_VERIFY_WITH_TIMEOUT
#undef QTRY_VERIFY
#undef QTRY_COMPARE_WITH_TIMEOUT
#undef QTRY_COMPARE

#define QTRY_VERIFY_WITH_TIMEOUT(expr, timeout)                                                    \
    do {                                                                                           \
        if (!QTest::qWaitFor([&]() { return bool(expr); }, timeout)) {                             \
            ASSERT_TRUE(expr) << "still false after " << (timeout) << " ms";                       \
        }                                                                                          \
    } while (false)
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 5000)

#define QTRY_COMPARE_WITH_TIMEOUT(expr, expected, timeout)                                         \
    do {                                                                                           \
        if (!QTest::qWaitFor([&]() { return (expr) == (expected); }, timeout)) {                   \
            ASSERT_EQ(expr, expected) << "still different after " << (timeout) << " ms";           \
        }                                                                                          \
    } while (false)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, 5000)
