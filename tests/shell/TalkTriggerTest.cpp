// SPDX-License-Identifier: GPL-3.0-or-later
// The talk trigger set in the program: the dialog, what it keeps in the
// settings file, the alert on a talk line, and the node's prompt, which is
// no talk.
#include "MainWindowFixture.h"

#include "ComPort.h"
#include "Kxmemo16.h"
#include "LineRouter.h"
#include "NodeProfiles.h"
#include "SpotFeatures.h"
#include "TalkTrigger.h"
#include "TestHook.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

using LineRouter::Window;

// One row of the table below: a received line, the trigger in force, and the window the router
// must choose. Window::None stands for a line taken as the node's prompt.
struct PromptCase
{
    const char* what;
    const char* line;
    const char* trigger;
    Window window;
};

// gtest finds this through the type of its argument, so it has to stay in the namespace of
// PromptCase. Without it a failure would show the raw bytes of the struct instead of the row's
// description.
void PrintTo(const PromptCase& c, std::ostream* os)
{
    *os << c.what;
}

class NodePrompt : public ::testing::TestWithParam<PromptCase>
{
};

TEST_P(NodePrompt, goesToNoWindowWhileTalkStillDoes)
{
    const LineRouter::Route r = LineRouter::route(GetParam().line, GetParam().trigger);
    EXPECT_EQ(r.window, GetParam().window);
    // In this table a line reaches the announcements only through its trigger, so the flag must be
    // true for exactly those rows. A row that gets there by another rule would not fit this check.
    EXPECT_EQ(r.byUserTrigger, GetParam().window == Window::Announcements);
}

// The first three rows have all the parts of a prompt: trigger, node callsign, date, time and a
// closing >, with a bell, blanks and a carriage return allowed round them. The others each lack
// something: a colon follows the callsign, the date, the time or the > is missing, text stands
// before the trigger, or the trigger does not end in "de". If the prompt rule became too loose,
// talk would be lost and one of these rows would report None.
const PromptCase promptCases[] = {
    {"dxspider prompt", "Q1OPR de GB7XYZ 25-Dec-2026 1644Z dxspider >\r", "Q1OPR de", Window::None},
    {"prompt with a bell and blanks", "\a  Q1OPR de GB7XYZ 5-Jan-2027 0002Z dxspider > \r",
     "Q1OPR de", Window::None},
    {"prompt of the default trigger", "Q9XQZ de Q9NODE 25-Dec-2026 1644Z >", "Q9XQZ de",
     Window::None},
    {"talk", "Q1OPR de DL1ABC: hi", "Q1OPR de", Window::Announcements},
    {"talk ending in >", "Q1OPR de DL1ABC: 25-Dec-2026 1644Z >", "Q1OPR de", Window::Announcements},
    {"no date", "Q1OPR de GB7XYZ 1644Z dxspider >", "Q1OPR de", Window::Announcements},
    {"no time", "Q1OPR de GB7XYZ 25-Dec-2026 dxspider >", "Q1OPR de", Window::Announcements},
    {"not at the start", "to Q1OPR de GB7XYZ 25-Dec-2026 1644Z >", "Q1OPR de",
     Window::Announcements},
    {"no closing >", "Q1OPR de GB7XYZ 25-Dec-2026 1644Z dxspider", "Q1OPR de",
     Window::Announcements},
    {"trigger of another form", "QRZ GB7XYZ 25-Dec-2026 1644Z >", "QRZ", Window::Announcements},
};

// Without a name generator gtest numbers the cases from 0. The descriptions hold blanks, which a
// test name may not, so they are only printed.
INSTANTIATE_TEST_SUITE_P(Table, NodePrompt, ::testing::ValuesIn(promptCases));

// The dialog as the operator finds it.
class TalkTriggerWindow : public MainWindowTest
{
protected:
    // Opens Settings, Talk Trigger... and hands the dialog to `operate`.
    void runDialog(const std::function<bool(TalkTriggerDialog&)>& operate)
    {
        // The hook has to be in place before the action is triggered, since it is what hands the
        // dialog over. `operate` returns true to accept the dialog as OK would, false to cancel
        // it.
        TestHook hook{&TalkTriggerDialog::SetTestHook, operate};
        window->TalkTrigger1->trigger();
    }
    // A line as the port delivers it, through the window's line handler.
    void receive(TTarvik16main& w, const QByteArray& line)
    {
        // The buffer is filled by hand and the handler called directly, so no bytes have to pass
        // through a port.
        w.LineBuffer = ShortString(line + '\r');
        w.ApdComPort1TriggerData(*w.ApdComPort1, 0);
    }
};

TEST_F(TalkTriggerWindow, dialogIsReachableByKeyboardAndNamesEverything)
{
    TTarvik16main& w = start();
    EXPECT_EQ(w.TalkTrigger1->text(), "Talk &Trigger...");
    EXPECT_TRUE(w.Settings1->actions().contains(w.TalkTrigger1));
    // The expectations inside the callback count only if it is called; this flag, checked at the
    // end, catches a dialog that never opened.
    bool ran = false;
    runDialog([&](TalkTriggerDialog& d) {
        ran = true;
        EXPECT_EQ(d.windowTitle(), "Talk Trigger");
        EXPECT_EQ(d.TriggerEdit->text(), "Q9XQZ de");
        EXPECT_FALSE(d.AlertBox->isChecked());      // off in a new installation
        EXPECT_FALSE(d.UseCallButton->isEnabled()); // no node callsign known
        // Labels tied to their edits, letters on every button, names.
        bool buddied = false;
        // One label is enough: it needs the trigger edit as its buddy and an & in its text,
        // because Qt moves the focus to the buddy when the marked letter is pressed with Alt.
        for (QLabel* label : d.findChildren<QLabel*>())
            buddied = buddied || (label->buddy() == d.TriggerEdit && label->text().contains('&'));
        EXPECT_TRUE(buddied);
        for (QAbstractButton* b : d.findChildren<QAbstractButton*>()) {
            EXPECT_TRUE(b->text().contains('&')) << b->text().toStdString();
            EXPECT_FALSE(b->accessibleName().isEmpty() && b->text().isEmpty());
        }
        EXPECT_FALSE(d.TriggerEdit->accessibleName().isEmpty());
        EXPECT_FALSE(d.AlertBox->accessibleName().isEmpty());
        // Escape cancels.
        d.show();
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_EQ(d.result(), QDialog::Rejected);
        return false;
    });
    EXPECT_TRUE(ran);
}

TEST_F(TalkTriggerWindow, okSetsTheTriggerFromTheNodeCallsignAndKeepsBothInTheFile)
{
    writeSettings("[User Options]\r\nUser Trigger String=Q9XQZ de\r\n; mine\r\n");
    TTarvik16main& w = start();
    // The login has to be known under the port's own number before the dialog opens: the button
    // offers that callsign followed by " de", and stays disabled when none is known.
    w.Nodes.setLogin(w.ApdComPort1->ComNumber(), {"Q1OPR", {}});
    runDialog([](TalkTriggerDialog& d) {
        EXPECT_TRUE(d.UseCallButton->isEnabled());
        EXPECT_EQ(d.UseCallButton->text(), "&Use \"Q1OPR de\"");
        d.UseCallButton->click();
        EXPECT_EQ(d.TriggerEdit->text(), "Q1OPR de");
        d.AlertBox->setChecked(true);
        return true;
    });
    EXPECT_EQ(w.UserTriggerString.bytes(), "Q1OPR de");
    EXPECT_TRUE(w.Talk->alertOn());
    w.close();
    const QByteArray saved = settingsOnDisk();
    // The new value takes the place of the old one, while the comment line after it and the CRLF
    // line ends stay as they were.
    EXPECT_TRUE(saved.startsWith("[User Options]\r\nUser Trigger String=Q1OPR de\r\n; mine\r\n"))
        << saved.toStdString();
    EXPECT_TRUE(saved.contains("[Talk Trigger]\r\nAlert=1\r\n"));

    // The next start has both.
    window.reset();
    // `w` refers to the window just destroyed and must not be used from here on; what `again`
    // holds was read from the file.
    TTarvik16main& again = start();
    EXPECT_EQ(again.UserTriggerString.bytes(), "Q1OPR de");
    EXPECT_TRUE(again.Talk->alertOn());
}

TEST_F(TalkTriggerWindow, cancelChangesNothingAndANewFileGetsNoSection)
{
    TTarvik16main& w = start();
    runDialog([](TalkTriggerDialog& d) {
        d.TriggerEdit->setText("Q7XX de");
        d.AlertBox->setChecked(true);
        return false;
    });
    EXPECT_EQ(w.UserTriggerString.bytes(), "Q9XQZ de");
    EXPECT_FALSE(w.Talk->alertOn());
    w.close();
    // The alert is still off, its default, so the close adds no section for it.
    EXPECT_FALSE(settingsOnDisk().contains("[Talk Trigger]"));
}

TEST_F(TalkTriggerWindow, talkLineRaisesTheAlertWhenChosenAndThePromptDoesNot)
{
    writeSettings("[User Options]\nUser Trigger String=Q1OPR de\n");
    TTarvik16main& w = start();
    int sounds = 0;
    QStringList spoken;
    w.Spots->setAlertSettings({{}, {}, false, true});
    // Counting and collecting instead of playing and speaking lets the test see each alert.
    w.Spots->setSound([&sounds] { ++sounds; });
    w.Spots->setSpeaker([&spoken](const QString& text) { spoken << text; });

    // Off: the line is routed as ever, no alert.
    receive(w, "Q1OPR de DL1ABC: hi");
    EXPECT_EQ(w.kxMemoAnnouncements->Line(w.kxMemoAnnouncements->LineCount() - 1),
              "Q1OPR de DL1ABC: hi");
    EXPECT_EQ(sounds, 0);

    runDialog([](TalkTriggerDialog& d) {
        d.AlertBox->setChecked(true);
        return true;
    });
    receive(w, "Q1OPR de DL1ABC: are you there?");
    EXPECT_EQ(sounds, 1);
    // A list of exactly one entry also proves that the first talk line, received with the alert
    // off, was not spoken.
    EXPECT_EQ(spoken, QStringList{"Talk: Q1OPR de DL1ABC: are you there?"});

    // The node's prompt: no window, no alert; other lines no alert either.
    const qsizetype shown = w.kxMemoAnnouncements->LineCount();
    receive(w, "Q1OPR de GB7XYZ 25-Dec-2026 1644Z dxspider >");
    receive(w, "To ALL de Q1ABC: contest this weekend");
    receive(w, "DX de Q1ABC: 14025.0 Q9XYZ CQ 1234Z");
    // Of the three lines only the "To ALL" one is added here: the prompt goes to no window and the
    // spot is no announcement.
    EXPECT_EQ(w.kxMemoAnnouncements->LineCount(), shown + 1);
    EXPECT_EQ(sounds, 1);
}

} // namespace
