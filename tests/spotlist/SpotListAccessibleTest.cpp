// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive tools read of a list window: every line, with control codes
// shown as characters of their own. The window's document holds the same
// text, so what it tells them of new lines is the same too.
#include "Kxmemo16.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QAccessibleTextInterface* textOf(TkxMemo& memo)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&memo);
    return iface ? iface->textInterface() : nullptr;
}

QString allText(TkxMemo& memo)
{
    QAccessibleTextInterface* text = textOf(memo);
    return text ? text->text(0, text->characterCount()) : QStringLiteral("<no text interface>");
}

// The DX window as the main window sets it up, a burst of spots shown in one go.
struct DXWindowText : ::testing::Test
{
    DXWindowText()
    {
        memo.SetLines({QStringLiteral("DX Window")});
        memo.SetMaxRows(255);
        memo.SetDeferredMirror(true);
        memo.resize(569, 145);
    }
    TkxMemo memo;
};

TEST_F(DXWindowText, nulInALineHidesNoneOfTheLinesAfterIt)
{
    memo.SetDXLine(QByteArrayView("DX de Q1NUL: 14000.0 A\0B", 24));
    for (int i = 1; i <= 7; ++i)
        memo.SetDXLine(QByteArray("DX de Q1AB: 1400") + QByteArray::number(i) + ".0 K1XX");
    memo.SetDeferredMirror(false);

    const QString text = allText(memo);
    EXPECT_TRUE(text.startsWith(QStringLiteral("DX Window\nDX de Q1NUL: 14000.0 A\u2400B\n")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("DX de Q1AB: 14007.0 K1XX"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QChar(0)));
    // The line itself keeps its bytes: it still equals a spot sent again.
    EXPECT_EQ(memo.Line(1), QString::fromLatin1(QByteArrayView("DX de Q1NUL: 14000.0 A\0B", 24)));
    memo.SetDXLine(QByteArrayView("DX de Q1NUL: 14000.0 A\0B", 24));
    EXPECT_EQ(memo.LineCount(), 9);
}

struct ControlCode
{
    char byte;
    char16_t read;
};

TEST_F(DXWindowText, everyControlCodeReadsAsACharacterOfItsOwn)
{
    const ControlCode codes[] = {
        {'\x00', u'\u2400'},
        {'\x01', u'\u2401'},
        {'\x07', u'\u2407'},
        {'\x08', u'\u2408'},
        {'\x1b', u'\u241b'},
        {'\x1f', u'\u241f'},
        {'\x7f', u'\u2421'},
        {'\x80', u'\ufffd'},
        {'\x85', u'\ufffd'},
        {'\x9f', u'\ufffd'},
        // A tab stays a tab, a line break inside a line a blank; letters stay.
        {'\t', u'\t'},
        {'\n', u' '},
        {'\xa0', u'\u00a0'},
        {'\xd8', u'\u00d8'},
    };
    for (const ControlCode& code : codes) {
        SCOPED_TRACE(int(static_cast<unsigned char>(code.byte)));
        QByteArray line = "DX de Q1C: 7010.0 x y";
        line[19] = code.byte;
        memo.SetDXLine(line);
        memo.SetDeferredMirror(false);
        QAccessibleTextInterface* text = textOf(memo);
        ASSERT_NE(text, nullptr);
        int start = 0;
        int end = 0;
        const QString last =
            text->textAtOffset(text->characterCount() - 1, QAccessible::LineBoundary, &start, &end);
        EXPECT_EQ(last,
                  QStringLiteral("DX de Q1C: 7010.0 x") + QChar(code.read) + QStringLiteral("y"));
        memo.SetDeferredMirror(true);
    }
}

} // namespace
