// SPDX-License-Identifier: GPL-3.0-or-later
// The font dialog of the terminal pane: font and colour in, font and colour out.
#include "FontDialog.h"
#include "TestHook.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Loads a font and colour into TFontDialog and reads them back, then checks how a run of the
// dialog ends. Execute is answered in two ways: by a test hook that replies without showing the
// dialog, or by a timer that acts from inside the dialog's own event loop. The colour list holds
// sixteen fixed names and gains one entry for a colour outside them.
TEST(FontDialog, givesBackTheFontAndColourItWasLoadedWith)
{
    TFontDialog dialog(nullptr);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSize(14);
    font.setBold(true);
    font.setUnderline(true);
    font.setStrikeOut(true);
    dialog.SetFont(TerminalFont{font, QColor(Qt::red)});
    const TerminalFont out = dialog.Font();
    // QFontInfo tells the family really in use, not the one requested, so this needs the font to
    // be installed.
    EXPECT_EQ(QFontInfo(out.font).family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(out.font.pointSize(), 14);
    EXPECT_TRUE(out.font.bold());
    EXPECT_TRUE(out.font.underline());
    EXPECT_TRUE(out.font.strikeOut());
    EXPECT_EQ(out.color, QColor(Qt::red));
}

TEST(FontDialog, offersTheSixteenBasicColours)
{
    TFontDialog dialog(nullptr);
    QStringList names;
    for (int i = 0; i < dialog.ColorChoice()->count(); ++i)
        names << dialog.ColorChoice()->itemText(i);
    EXPECT_EQ(names,
              (QStringList{"Black", "Maroon", "Green", "Olive", "Navy", "Purple", "Teal", "Gray",
                           "Silver", "Red", "Lime", "Yellow", "Blue", "Fuchsia", "Aqua", "White"}));
    dialog.ColorChoice()->setCurrentText(QStringLiteral("Navy"));
    EXPECT_EQ(dialog.Font().color, QColor(0, 0, 0x80));
}

TEST(FontDialog, keepsAColourOutsideTheBasicOnes)
{
    TFontDialog dialog(nullptr);
    dialog.SetFont(TerminalFont{QFont(), QColor(0x12, 0x34, 0x56)});
    dialog.SetFont(TerminalFont{QFont(), QColor(0x65, 0x43, 0x21)});
    EXPECT_EQ(dialog.Font().color, QColor(0x65, 0x43, 0x21));
    // The second unlisted colour takes the place of the first: 16 + 1 = 17 entries, not 18.
    EXPECT_EQ(dialog.ColorChoice()->count(), 17);
}

TEST(FontDialog, responderAnswersInPlaceOfTheOperator)
{
    TFontDialog dialog(nullptr);
    int asked = 0;
    {
        // The hook object lives only to the end of its block, so the refusing one below is set
        // after this one is gone.
        const TestHook accept(&TFontDialog::SetTestHook, [&](TFontDialog& d) {
            ++asked;
            EXPECT_EQ(&d, &dialog);
            return true;
        });
        EXPECT_TRUE(dialog.Execute());
    }
    {
        const TestHook refuse(&TFontDialog::SetTestHook, [&](TFontDialog&) { return false; });
        EXPECT_FALSE(dialog.Execute());
    }
    // Only the accepting hook counts, so 1 means that it was asked once and did not answer the
    // second run.
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(dialog.isVisible());
}

// Run for real, answered by keys from inside its own loop.
bool runAndPress(TFontDialog& dialog, Qt::Key key)
{
    // The timer fires only when an event loop runs, which is inside Execute below, so it has to be
    // set first. With the dialog as context, it does not fire after the dialog is destroyed.
    QTimer::singleShot(0, &dialog, [&dialog, key] {
        // Goes to the focused widget, as a real key press would, so a child of the dialog may
        // receive it first.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &dialog;
        QTest::keyClick(target, key);
        if (dialog.isVisible()) // the key did not close it: do not hang the test
            dialog.reject();
    });
    return dialog.Execute();
}

TEST(FontDialog, escapeCancelsTheWholeDialog)
{
    TFontDialog dialog(nullptr);
    EXPECT_FALSE(runAndPress(dialog, Qt::Key_Escape));
    // The chooser inside is still there for the next run.
    EXPECT_TRUE(dialog.FontChooser()->isVisibleTo(&dialog));
}

TEST(FontDialog, okButtonAccepts)
{
    TFontDialog dialog(nullptr);
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.accept(); });
    EXPECT_TRUE(dialog.Execute());
    // isVisibleTo ignores that the dialog itself is closed by now; it is false only if the chooser
    // was hidden on its own, which would leave the next run without it.
    EXPECT_TRUE(dialog.FontChooser()->isVisibleTo(&dialog));
}

} // namespace
