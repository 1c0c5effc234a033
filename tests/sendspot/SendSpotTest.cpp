// SPDX-License-Identifier: GPL-3.0-or-later
// Send Spot as the operator meets it: the dialog filled from the radio and
// the caret, the line it will send shown as it is typed, exactly those bytes
// handed to the port, and the item off with its reason while the port is
// not connected.
#include "SendSpotDialog.h"
#include "SendSpotFeature.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The port as the feature sees it: whether it is connected, and what was
// written to it.
struct Port
{
    bool connected = true;
    QString whyNot = QStringLiteral("COM1 is not open.");
    QList<QByteArray> written;
    // Lies between two steps of 0.1 kHz, so the dialog shows whether it rounds: 14025.06 has to
    // become 14025.1.
    std::optional<double> radio = 14025.06;
    // In small letters on purpose: the dialog has to show it as Q9XYZ.
    QString caret = QStringLiteral("q9xyz");

    // The hooks are given by position, so their order here has to match that of the fields in
    // Hooks. Each lambda holds the address of this Port and reads it when called: a test can
    // change a field later and the feature sees it, but the Port must not move and must outlive
    // the feature.
    SendSpotFeature::Hooks hooks()
    {
        return {[this] { return connected; }, [this] { return whyNot; },
                [this](const QByteArray& bytes) { written << bytes; }, [this] { return radio; },
                [this] { return caret; }};
    }
};

class SendSpot : public ::testing::Test
{
protected:
    QWidget window;
    Port port;
    // Declared last because it is built from the other two and has to be destroyed before them.
    SendSpotFeature feature{port.hooks(), &window};
};

TEST_F(SendSpot, previewFollowsWhatIsTypedAndSendWritesExactlyThoseBytes)
{
    feature.open();
    SendSpotDialog* dialog = feature.dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->frequencyEdit->text(), "14025.1");
    EXPECT_EQ(dialog->callEdit->text(), "Q9XYZ");
    EXPECT_EQ(dialog->previewLabel->text(), "Will send: DX 14025.1 Q9XYZ");

    // Sends key events instead of setting the text, so the preview is seen to follow typing
    // itself.
    QTest::keyClicks(dialog->commentEdit, "up 2");
    EXPECT_EQ(dialog->previewLabel->text(), "Will send: DX 14025.1 Q9XYZ up 2");
    EXPECT_TRUE(dialog->sendButton->isEnabled());
    EXPECT_EQ(dialog->sendButton->accessibleDescription(), "Will send: DX 14025.1 Q9XYZ up 2");
    EXPECT_TRUE(port.written.isEmpty()) << "nothing goes before Send";

    dialog->sendButton->click();
    // One write and no more: the text shown after "Will send: " with a carriage return added.
    EXPECT_EQ(port.written, QList<QByteArray>{"DX 14025.1 Q9XYZ up 2\r"});
    // The dialog goes away through the event loop, hence the wait. The local pointer must not be
    // used from here on.
    QTRY_VERIFY(!feature.dialog());
}

TEST_F(SendSpot, whatCannotBeSentIsSaidAndSendIsOff)
{
    struct Typed
    {
        const char* name;
        QString frequency;
        QString call;
        QString comment;
        QString preview;
    };
    // Every row sets all three fields, as one dialog serves them all and would otherwise keep text
    // from the row before. The position in a refusal counts from 1: in "up\\t2" the tab is
    // character 3. A comma is taken as the decimal point, so 14025,1 is sent as 14025.1.
    const Typed rows[] = {
        {"no frequency", "", "Q9XYZ", "",
         "Not sent: There is no frequency: give it in kHz (14025.1)."},
        {"a word as frequency", "abc", "Q9XYZ", "",
         "Not sent: \"abc\" is no frequency: give it in kHz (14025.1)."},
        {"a comma before the decimals", "14025,1", "Q9XYZ", "", "Will send: DX 14025.1 Q9XYZ"},
        {"no call", "14025.1", "", "", "Not sent: There is no call."},
        {"a tab pasted into the comment", "14025.1", "Q9XYZ", "up\t2",
         "Not sent: The comment has a tab at character 3: a node would take it as the end of the "
         "line or as a command, so it is not sent."},
    };
    feature.open();
    SendSpotDialog* dialog = feature.dialog();
    ASSERT_NE(dialog, nullptr);
    for (const Typed& row : rows) {
        SCOPED_TRACE(row.name);
        dialog->frequencyEdit->setText(row.frequency);
        dialog->callEdit->setText(row.call);
        dialog->commentEdit->setText(row.comment);
        EXPECT_EQ(dialog->previewLabel->text(), row.preview);
        // The expected preview also decides whether Send must be on, so the two cannot disagree
        // within a row.
        const bool sendable = row.preview.startsWith("Will send");
        EXPECT_EQ(dialog->sendButton->isEnabled(), sendable);
        if (!sendable) {
            // Enter (Send is the default button) sends nothing either.
            QTest::keyClick(dialog->commentEdit, Qt::Key_Return);
            // Holds over all rows together, because the row that could be sent is never sent.
            EXPECT_TRUE(port.written.isEmpty());
            EXPECT_TRUE(dialog->isVisible());
        }
    }
}

TEST_F(SendSpot, itemIsOffWithTheReasonWhileNotConnected)
{
    // On from the start without a call of updateEnabled(): the feature has asked the port while
    // being built.
    EXPECT_TRUE(feature.SendSpot1->isEnabled());
    EXPECT_EQ(feature.SendSpot1->text(), "Se&nd Spot...");

    port.connected = false;
    // The feature is not told when the port changes. The item follows only once updateEnabled()
    // has asked the hooks again.
    feature.updateEnabled();
    EXPECT_FALSE(feature.SendSpot1->isEnabled());
    EXPECT_EQ(feature.SendSpot1->toolTip(), "COM1 is not open.");
    EXPECT_EQ(feature.SendSpot1->statusTip(), "COM1 is not open.");

    port.connected = true;
    feature.updateEnabled();
    EXPECT_TRUE(feature.SendSpot1->isEnabled());
    // The old reason must not stay behind on an item that works again.
    EXPECT_NE(feature.SendSpot1->toolTip(), "COM1 is not open.");

    // No reason given: still one in words.
    port.connected = false;
    port.whyNot.clear();
    feature.updateEnabled();
    EXPECT_EQ(feature.SendSpot1->toolTip(), "The Monitor port is not connected.");
}

TEST_F(SendSpot, portGoingAwayWithTheDialogOpenKeepsWhatWasTypedAndSendsNothing)
{
    // From the band map: its frequency and call, not the radio's or the caret's.
    feature.open(7025.0, QStringLiteral("Q1ABC"));
    SendSpotDialog* dialog = feature.dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->frequencyEdit->text(), "7025.0");
    EXPECT_EQ(dialog->callEdit->text(), "Q1ABC");
    dialog->commentEdit->setText(QStringLiteral("tnx"));

    port.connected = false;
    // The same call that switches the menu item also reaches the open dialog: Send goes off and
    // the reason appears, while the fields stay as they are.
    feature.updateEnabled();
    EXPECT_FALSE(dialog->sendButton->isEnabled());
    EXPECT_EQ(dialog->stateLabel->text(), "COM1 is not open.");
    EXPECT_TRUE(dialog->sendButton->accessibleDescription().contains("COM1 is not open."));

    port.connected = true;
    feature.updateEnabled();
    EXPECT_TRUE(dialog->sendButton->isEnabled());
    EXPECT_EQ(dialog->stateLabel->text(), QString());
    // The comment typed before the loss is still part of the line, so the operator can send
    // without typing again.
    EXPECT_EQ(dialog->previewLabel->text(), "Will send: DX 7025.0 Q1ABC tnx");

    // Gone again before the window was told: Send finds it out and says so.
    port.connected = false;
    // updateEnabled() is left out on purpose, so the button is still on and the click gets
    // through. Send therefore has to ask the port itself before writing; a refusal keeps the
    // dialog open and switches the menu item off too.
    dialog->sendButton->click();
    EXPECT_TRUE(port.written.isEmpty());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->stateLabel->text(), "COM1 is not open.");
    EXPECT_FALSE(feature.SendSpot1->isEnabled());
    EXPECT_EQ(dialog->commentEdit->text(), "tnx");
}

TEST_F(SendSpot, withoutARadioTheFrequencyIsLeftToTypeAndASecondOpenRefillsTheOneDialog)
{
    // An empty optional stands for a radio that gives no frequency. The field must then be empty,
    // not show a number such as 0.0.
    port.radio.reset();
    port.caret.clear();
    feature.open();
    SendSpotDialog* dialog = feature.dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->frequencyEdit->text(), QString());
    EXPECT_EQ(dialog->callEdit->text(), QString());

    feature.open(21025.0, QStringLiteral("Q7AB"));
    // The same object as before: a second open() fills the fields anew and makes no second dialog,
    // so the pointer held here stays good.
    EXPECT_EQ(feature.dialog(), dialog);
    EXPECT_EQ(dialog->previewLabel->text(), "Will send: DX 21025.0 Q7AB");
    dialog->cancelButton->click();
    QTRY_VERIFY(!feature.dialog());
    EXPECT_TRUE(port.written.isEmpty());
}

TEST(SendSpotDialog, everyItemHasALetterOfItsOwnAndFieldsTheirNames)
{
    SendSpotDialog dialog;
    QStringList texts;
    // Finds every label in the dialog, also those that show the preview and the state. They add no
    // letter as long as their text has no "&".
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        texts << button->text();
    QList<QChar> letters;
    for (const QString& text : texts) {
        const qsizetype amp = text.indexOf(QLatin1Char('&'));
        // An "&" at the very end has no letter after it and is passed over, which also keeps at()
        // within the text.
        if (amp >= 0 && amp + 1 < text.size())
            letters << text.at(amp + 1).toLower();
    }
    // Guards the loop below, which would pass with no letters at all. A new field or button with a
    // letter changes this number.
    EXPECT_EQ(letters.size(), 5); // three fields, Send, Cancel
    // Letters were put in lower case, so "&S" and "&s" count as the same key. Each letter has to
    // be found exactly once, which is itself.
    for (const QChar letter : letters)
        EXPECT_EQ(letters.count(letter), 1) << QString(letter).toStdString();
    for (const QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
        EXPECT_FALSE(edit->accessibleName().isEmpty());
        EXPECT_EQ(edit->placeholderText(), QString());
    }
}

} // namespace
