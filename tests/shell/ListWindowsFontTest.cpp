// SPDX-License-Identifier: GPL-3.0-or-later
// Settings, List Windows Font: the two list windows take the chosen face and
// size, keep their own colours, and have it again at the next start; the
// terminal pane's font is not touched.
#include "MainWindowFixture.h"
#include "TryMacros.h"

#include "FontDialog.h"
#include "Kxmemo16.h"
#include "SpotFeatures.h"
#include "Terminal.h"
#include "TestHook.h"

#include <QAction>
#include <QComboBox>
#include <QFontInfo>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <memory>

namespace {

class ListWindowsFontTest : public MainWindowTest
{
protected:
    std::unique_ptr<TestHook> fontHook;
    void TearDown() override
    {
        fontHook.reset();
        MainWindowTest::TearDown();
    }
    // The operator picks this font in the dialog and answers OK or Cancel.
    void answerDialog(const QFont& font, bool ok)
    {
        fontHook.reset(); // the hook before goes before this one is set
        fontHook = std::make_unique<TestHook>(&TFontDialog::SetTestHook,
                                              [font, ok, this](TFontDialog& dialog) {
            offeredColour = dialog.ColorChoice()->isVisibleTo(&dialog);
            dialog.SetFont({font, QColor(Qt::green)});
            return ok;
        });
    }
    static QFont courier(int pixels)
    {
        QFont font(QStringLiteral("Courier New"));
        font.setPixelSize(pixels);
        return font;
    }
    bool offeredColour = true;
};

TEST_F(ListWindowsFontTest, chosenSizeReachesBothListsWhichKeepTheirColours)
{
    TTarvik16main& w = start();
    const QFont paneFont = w.ApdTerminal1->Font().font;
    answerDialog(courier(16), true);
    w.ListFont1->trigger();
    EXPECT_FALSE(offeredColour);
    for (const TkxMemo* list : {w.kxDXWindow, w.kxMemoAnnouncements}) {
        EXPECT_EQ(QFontInfo(list->font()).pixelSize(), 16) << list->objectName().toStdString();
        EXPECT_NE(list->palette().color(QPalette::Text), QColor(Qt::green));
    }
    EXPECT_EQ(w.kxDXWindow->palette().color(QPalette::Text), QColor(0xFF, 0x00, 0x00));
    EXPECT_EQ(w.kxMemoAnnouncements->palette().color(QPalette::Text), QColor(0x00, 0x00, 0x80));
    EXPECT_EQ(w.ApdTerminal1->Font().font, paneFont);
    // A spot line no longer fits the DX window's width: it scrolls sideways.
    w.show();
    w.kxDXWindow->SetDXLine(ShortString(
        "DX de Q1ABC:     14025.0  Q2XYZ        up 2 and a long comment here      1234Z"));
    QTRY_VERIFY(w.kxDXWindow->horizontalScrollBar()->isVisible());
    w.close();

    window.reset();
    TTarvik16main& again = start();
    EXPECT_EQ(QFontInfo(again.kxDXWindow->font()).pixelSize(), 16);
    EXPECT_EQ(QFontInfo(again.kxMemoAnnouncements->font()).pixelSize(), 16);
}

// How a line of the window is drawn: its characters' format over the
// window's font.
QFont shownFont(const TkxMemo& list, int line)
{
    const QTextBlock block = list.document()->findBlockByNumber(line);
    return block.begin().fragment().charFormat().font().resolve(list.document()->defaultFont());
}

TEST_F(ListWindowsFontTest, wantedLinesStayBoldInTheChosenFont)
{
    TTarvik16main& w = start();
    w.Spots->setSound([] {});
    w.Spots->setAlertSettings({{QStringLiteral("Q9XYZ")}, {}, false, false});
    w.kxDXWindow->SetDeferredMirror(false);
    w.kxDXWindow->SetDXLine(ShortString("DX de Q1ABC: 14025.0 Q9XYZ CQ 1200Z"));
    w.kxDXWindow->SetDXLine(ShortString("DX de Q1ABC: 14026.0 Q1DEF CQ 1200Z"));
    ASSERT_EQ(shownFont(*w.kxDXWindow, 1).weight(), QFont::Bold);

    // The font dialog names the style of the face chosen.
    struct Chosen
    {
        const char* style;
        QFont::Weight others; // the weight of the lines not wanted
        bool italic;
    };
    for (const Chosen& chosen : {Chosen{"Regular", QFont::Normal, false},
                                 Chosen{"", QFont::Normal, false}}) {
        SCOPED_TRACE(chosen.style);
        QFont font = courier(16);
        font.setStyleName(QString::fromLatin1(chosen.style));
        answerDialog(font, true);
        w.ListFont1->trigger();
        const QFont wanted = shownFont(*w.kxDXWindow, 1);
        EXPECT_EQ(wanted.weight(), QFont::Bold);
        // A style name wins over the weight when the face is looked for.
        EXPECT_TRUE(wanted.styleName().isEmpty()) << wanted.styleName().toStdString();
        EXPECT_EQ(QFontInfo(wanted).pixelSize(), 16);
        EXPECT_EQ(shownFont(*w.kxDXWindow, 2).weight(), chosen.others);
        EXPECT_EQ(shownFont(*w.kxDXWindow, 2).italic(), chosen.italic);
    }
    // A spot that comes later is bold as well.
    w.kxDXWindow->SetDXLine(ShortString("DX de Q1ABC: 21025.0 Q9XYZ CQ 1300Z"));
    EXPECT_EQ(shownFont(*w.kxDXWindow, 3).weight(), QFont::Bold);
}

TEST_F(ListWindowsFontTest, cancelKeepsTheFontAndWritesNoSection)
{
    TTarvik16main& w = start();
    answerDialog(courier(20), false);
    w.ListFont1->trigger();
    EXPECT_EQ(QFontInfo(w.kxDXWindow->font()).pixelSize(), 11);
    EXPECT_EQ(w.kxDXWindow->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    w.close();
    EXPECT_FALSE(settingsOnDisk().contains("[List Windows]"));
}

struct StoredFontCase
{
    const char* name;
    QByteArray section;
    int pixels;
};

class StoredListFont : public ListWindowsFontTest,
                       public ::testing::WithParamInterface<StoredFontCase>
{
};

// Sizes the lists could not show a line in are brought into range.
TEST_P(StoredListFont, fileGivesTheSizeWithinRange)
{
    writeSettings(GetParam().section);
    TTarvik16main& w = start();
    EXPECT_EQ(QFontInfo(w.kxDXWindow->font()).pixelSize(), GetParam().pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StoredListFont,
    ::testing::Values(StoredFontCase{"sixteen", "[List Windows]\nFont=Courier New\nSize=16\n", 16},
                      StoredFontCase{"zero", "[List Windows]\nSize=0\n", 11},
                      StoredFontCase{"tiny", "[List Windows]\nSize=2\n", 6},
                      StoredFontCase{"huge", "[List Windows]\nSize=5000\n", 72},
                      StoredFontCase{"word", "[List Windows]\nSize=big\n", 11}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
