// SPDX-License-Identifier: GPL-3.0-or-later
#include "AdTSel.h"
#include "AdXPort.h"
#include "ComPort.h"
#include "PortTestSupport.h"
#include "Pty.h"
#include "RadioGroup.h"
#include "StatusField.h"
#include "TestHook.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using Actions = std::function<void(TComPortOptions&)>;

// Text of the selected button, or an empty string for index -1. The check comes first because
// there is no button to ask for at that index.
QString selectedItem(const TRadioGroup* group)
{
    const int i = group->ItemIndex();
    return i < 0 ? QString() : group->Button(i)->text();
}

void pressOk(TComPortOptions& d)
{
    d.OK->click();
}

// The dialog and a port standing in for the main port, as the Communications
// command uses them: the port's settings go into the dialog, the operator
// acts on the shown dialog, and the settings come back out.
class OptionsDialog : public ::testing::Test
{
protected:
    // The port gets the address of the names, so mapping is declared before mainPort and outlives
    // it. Replacing the names keeps the serial ports of the test machine out of the dialog.
    OptionsDialog() { mainPort.SetPortNames(&mapping.names); }

    // Loads mainPort's settings into the dialog again on each call, then shows it with the given
    // actions. The result is true after OK and false after Cancel, Escape or closing. The dialog
    // object is shared by the runs of one test, so a test with several cases sets mainPort before
    // each run.
    bool run(const Actions& actions)
    {
        dialog.SetPortSettings(&mainPort);
        const TestHook runner(&TComPortOptions::SetTestHook, actions);
        return dialog.ShowOptions();
    }

    // Runs the dialog and gives the settings that it hands back.
    PortSettings edited(const Actions& actions)
    {
        run(actions);
        // Read from the dialog's port. mainPort itself is not written by run(), so a test sees
        // there what it set and here what the dialog made of it.
        return dialog.PortSettings()->Settings();
    }

    PortMapping mapping; // no port of the machine shows up
    TApdComPort mainPort;
    TComPortOptions dialog;
};

TEST_F(OptionsDialog, looksAsItsFormDescribes)
{
    run([](TComPortOptions& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Com Port Options"));
        EXPECT_EQ(d.size(), QSize(512, 234));
        // Equal minimum and maximum sizes are how Qt expresses a window that cannot be resized.
        EXPECT_EQ(d.minimumSize(), d.maximumSize()) << "fixed frame";
        const QPoint screenCentre = d.screen()->availableGeometry().center();
        // A few pixels of tolerance, taken over both axes together, since halving odd sizes rounds
        // the centre.
        EXPECT_LE((d.geometry().center() - screenCentre).manhattanLength(), 4) << "centred";
    });

    // One row per control. The geometry is relative to the parent named in the same row, so a
    // control inside a group box counts from that box's corner.
    struct Case
    {
        QWidget* control;
        QWidget* parent;
        QString caption;
        QRect geometry;
    } cases[] = {
        {dialog.Comports, &dialog, "ComPorts", {8, 8, 169, 93}},
        {dialog.PortComboBox, dialog.Comports, "", {8, 20, 153, 21}},
        {dialog.Bauds, &dialog, "&Baud rates:", {8, 112, 169, 113}},
        {dialog.Paritys, &dialog, "&Parity:", {188, 8, 145, 89}},
        {dialog.Databits, &dialog, "&Data bits:", {188, 112, 145, 57}},
        {dialog.Stopbits, &dialog, "&Stop bits:", {188, 176, 145, 49}},
        {dialog.FlowControlBox, &dialog, "&Flow control:", {344, 8, 161, 161}},
        {dialog.DTRRTS, dialog.FlowControlBox, "DTR/DSR", {12, 21, 97, 17}},
        {dialog.RTSCTS, dialog.FlowControlBox, "RTS/CTS", {12, 40, 97, 17}},
        {dialog.SoftwareXmit, dialog.FlowControlBox, "Software transmit", {12, 59, 138, 17}},
        {dialog.SoftwareRcv, dialog.FlowControlBox, "Software receive", {12, 78, 133, 17}},
        {dialog.Label1, dialog.FlowControlBox, "Xon char:", {14, 103, 46, 13}},
        {dialog.Edit1, dialog.FlowControlBox, "", {86, 99, 27, 21}},
        {dialog.Label2, dialog.FlowControlBox, "Xoff char:", {14, 131, 46, 13}},
        {dialog.Edit2, dialog.FlowControlBox, "", {86, 127, 27, 21}},
        {dialog.OK, &dialog, "OK", {345, 190, 75, 27}},
        {dialog.Cancel, &dialog, "Cancel", {428, 190, 75, 27}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        EXPECT_EQ(c.control->parentWidget(), c.parent);
        // Text width depends on the font, so for a label only the position is exact. Its width
        // must hold the text, and it must end before Edit1, whose x counts from the same group
        // box.
        if (qobject_cast<QLabel*>(c.control)) {
            // A label is sized to its text.
            EXPECT_EQ(c.control->pos(), c.geometry.topLeft());
            EXPECT_GE(c.control->width(), c.control->sizeHint().width());
            EXPECT_LE(c.control->geometry().right(), dialog.Edit1->x());
        } else {
            EXPECT_EQ(c.control->geometry(), c.geometry);
        }
        // Stays empty for controls without a caption, such as the port box and the two edit
        // fields, and then matches the empty string in their rows.
        QString caption;
        if (auto* box = qobject_cast<QGroupBox*>(c.control))
            caption = box->title();
        else if (auto* button = qobject_cast<QAbstractButton*>(c.control))
            caption = button->text();
        else if (auto* label = qobject_cast<QLabel*>(c.control))
            caption = label->text();
        EXPECT_EQ(caption, c.caption);
    }

    auto items = [](const TRadioGroup* group) {
        QStringList texts;
        for (int i = 0; i < group->Count(); ++i)
            texts << group->Button(i)->text();
        return texts;
    };
    // The positions in these lists are the button numbers used throughout the tests: button 7 is
    // 38400, button 9 is 115200.
    EXPECT_EQ(items(dialog.Bauds), QStringList({"300", "600", "1200", "2400", "4800", "9600",
                                                "19200", "38400", "57600", "115200"}));
    EXPECT_EQ(items(dialog.Paritys), QStringList({"None", "Odd", "Even", "Mark", "Space"}));
    // Listed downwards, so the index is 8 minus the data bits: 6 bits sit at index 2. Stop bits
    // below go upwards, index 0 being 1 bit.
    EXPECT_EQ(items(dialog.Databits), QStringList({"8", "7", "6", "5"}));
    EXPECT_EQ(items(dialog.Stopbits), QStringList({"1", "2"}));
    EXPECT_TRUE(dialog.OK->isDefault());
    EXPECT_FALSE(dialog.Cancel->isDefault());
}

TEST_F(OptionsDialog, tabGoesThroughTheControlsInTheFormsOrder)
{
    // 19200 is item 6 and Even is item 2. Selections other than the first show that Tab enters a
    // group at the selected button and not at its top.
    mainPort.SetBaud(19200);
    mainPort.SetParity(TParity::pEven);
    QList<QWidget*> visited;
    run([&](TComPortOptions& d) {
        d.activateWindow();
        // Key events and focus need an active window. A failure here leaves just the lambda, and
        // the list of visited controls then stays empty and fails the comparison.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        d.PortComboBox->setFocus();
        // Thirteen controls and one step more, so the last entry shows that Tab from Cancel comes
        // back to the port box.
        for (int i = 0; i < 14; ++i) {
            QWidget* focus = QApplication::focusWidget();
            // An editable combo box gives the focus to its inner text field; that is recorded as
            // the box itself so it can be compared with the expected list.
            if (focus && focus->parentWidget() == d.PortComboBox)
                focus = d.PortComboBox; // the box's own text field
            visited << focus;
            // Sent to the widget that really has the focus, not to the one recorded, which may
            // have been replaced by the port box.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
    });
    // A radio group is entered at its selected item.
    const QList<QWidget*> expected = {dialog.PortComboBox,
                                      dialog.Bauds->Button(6),
                                      dialog.Paritys->Button(2),
                                      dialog.Databits->Button(0),
                                      dialog.Stopbits->Button(0),
                                      dialog.DTRRTS,
                                      dialog.RTSCTS,
                                      dialog.SoftwareXmit,
                                      dialog.SoftwareRcv,
                                      dialog.Edit1,
                                      dialog.Edit2,
                                      dialog.OK,
                                      dialog.Cancel,
                                      dialog.PortComboBox};
    EXPECT_EQ(visited, expected);
}

TEST_F(OptionsDialog, arrowKeysMoveTheSelectionWithinAGroup)
{
    mainPort.SetBaud(19200);
    const PortSettings out = edited([](TComPortOptions& d) {
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        // Item 6 is 19200, as set above, so one step down must select item 7 and write 38400.
        d.Bauds->Button(6)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(d.Bauds->Button(6), Qt::Key_Down);
        pressOk(d);
    });
    EXPECT_EQ(out.Baud, 38400);
}

TEST_F(OptionsDialog, speedSelectsItsItemOrNineteenTwoHundred)
{
    // A speed matches an item when a tenth of it, cut to 16 bits, equals a tenth of the item's
    // speed. 9605 / 10 gives 960, the same as 9600 / 10; 770560 / 10 gives 77056, and 77056 -
    // 65536 = 11520, the same as 115200 / 10. A speed that matches none selects 19200.
    struct Case
    {
        std::int32_t baud;
        const char* shown;
        std::int32_t written;
    } cases[] = {
        {300, "300", 300},          {9600, "9600", 9600},
        {115200, "115200", 115200}, {14400, "19200", 19200}, // not in the table
        {9605, "9600", 9600},                                // integer division
        {770560, "115200", 115200},                          // 77056 in its low 16 bits is 11520
        {0, "19200", 19200},        {-9600, "19200", 19200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baud);
        mainPort.SetBaud(c.baud);
        QString shown;
        const PortSettings out = edited([&](TComPortOptions& d) {
            shown = selectedItem(d.Bauds);
            pressOk(d);
        });
        EXPECT_EQ(shown, QString::fromLatin1(c.shown));
        // OK writes the speed of the selected item even if the operator touched nothing, so 14400
        // comes back as 19200 and 9605 as 9600.
        EXPECT_EQ(out.Baud, c.written);
    }
}

TEST_F(OptionsDialog, operatorsChoicesAreWrittenBack)
{
    // Port 2 is not in the list, which is empty here. It must still come back, because the number
    // is written when an entry is picked and not on OK.
    mainPort.SetComNumber(2);
    const PortSettings out = edited([](TComPortOptions& d) {
        d.Bauds->Button(7)->click();    // 38400
        d.Paritys->Button(3)->click();  // Mark
        d.Databits->Button(2)->click(); // 6
        d.Stopbits->Button(1)->click(); // 2
        d.DTRRTS->click();
        // A fresh port has software flow control off, so this click turns the transmit half on and
        // nothing else.
        d.SoftwareXmit->click();
        d.Edit1->setText(QStringLiteral("1"));
        d.Edit2->setText(QStringLiteral("2"));
        pressOk(d);
    });
    EXPECT_EQ(out.Baud, 38400);
    EXPECT_EQ(out.Parity, TParity::pMark);
    EXPECT_EQ(out.DataBits, 6);
    EXPECT_EQ(out.StopBits, 2);
    // One box stands for a pair of flags: using DTR and requiring DSR are set together.
    EXPECT_EQ(out.HWFlow.bits, HWFlowOptions::hwfUseDTR | HWFlowOptions::hwfRequireDSR);
    EXPECT_EQ(out.SWFlowOptions, TSWFlowOptions::swfTransmit);
    EXPECT_EQ(out.XOnChar, 1);
    EXPECT_EQ(out.XOffChar, 2);
    EXPECT_EQ(out.ComNumber, 2) << "the port box was not touched";
    EXPECT_EQ(out.TapiMode, TTapiMode::tmAuto);
}

TEST_F(OptionsDialog, lineSettingsOutsideTheItemsComeBackAsTheItemsSay)
{
    // The group index comes from the value and is turned back on OK. For data bits it is 8 minus
    // the value: 3 gives 5, beyond the last index 3, so the last item, 5 bits, is selected. 100
    // gives -92, which selects nothing, and index -1 then comes back as 8 + 1 = 9. For stop bits
    // it is the value minus 1: 3 ends at the last item, 2, and 0 gives -1 and comes back as 0.
    struct Case
    {
        int parity, dataBits, stopBits;
        const char *parityShown, *dataBitsShown, *stopBitsShown;
        int parityOut, dataBitsOut, stopBitsOut;
    } cases[] = {
        {2, 7, 2, "Even", "7", "2", 2, 7, 2},
        {0, 8, 1, "None", "8", "1", 0, 8, 1},
        {4, 5, 1, "Space", "5", "1", 4, 5, 1},
        // Too large an index selects the last item.
        {7, 3, 3, "Space", "5", "2", 4, 5, 2},
        // Below 0 selects nothing; the value from index -1 comes back.
        {1, 9, 0, "Odd", "", "", 1, 9, 0},
        {1, 100, 0, "Odd", "", "", 1, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.parity << " " << c.dataBits << " " << c.stopBits);
        mainPort.SetParity(TParity(c.parity));
        mainPort.SetDataBits(std::uint16_t(c.dataBits));
        mainPort.SetStopBits(std::uint16_t(c.stopBits));
        QString parity, dataBits, stopBits;
        const PortSettings out = edited([&](TComPortOptions& d) {
            parity = selectedItem(d.Paritys);
            dataBits = selectedItem(d.Databits);
            stopBits = selectedItem(d.Stopbits);
            pressOk(d);
        });
        EXPECT_EQ(parity, QString::fromLatin1(c.parityShown));
        EXPECT_EQ(dataBits, QString::fromLatin1(c.dataBitsShown));
        EXPECT_EQ(stopBits, QString::fromLatin1(c.stopBitsShown));
        // Compared as plain numbers, since the cases hold parity as the number behind the enum.
        EXPECT_EQ(int(out.Parity), c.parityOut);
        EXPECT_EQ(out.DataBits, c.dataBitsOut);
        EXPECT_EQ(out.StopBits, c.stopBitsOut);
    }
}

TEST_F(OptionsDialog, hardwareFlowComesBackAsOneOfFourSets)
{
    using H = HWFlowOptions;
    // The boxes are ticked from the two "use" flags alone; a "require" flag by itself ticks
    // nothing and is lost on OK. On the way back a ticked box sets both flags of its pair, so
    // hwfUseRTS returns with hwfRequireCTS added, and both boxes together give 0x0F, the four
    // flags.
    struct Case
    {
        std::uint8_t in;
        bool dtr, rts;
        std::uint8_t out;
    } cases[] = {
        {0, false, false, 0},
        {H::hwfUseRTS, false, true, H::hwfUseRTS | H::hwfRequireCTS},
        {H::hwfRequireDSR, false, false, 0},
        {H::hwfRequireCTS, false, false, 0},
        {H::hwfUseDTR, true, false, H::hwfUseDTR | H::hwfRequireDSR},
        {H::hwfUseDTR | H::hwfUseRTS, true, true, 0x0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.in));
        // Written as raw bits, because some cases are combinations that the two boxes cannot
        // produce themselves.
        mainPort.SetHWFlow(HWFlowOptions{c.in});
        bool dtr = false, rts = false;
        const PortSettings out = edited([&](TComPortOptions& d) {
            dtr = d.DTRRTS->isChecked();
            rts = d.RTSCTS->isChecked();
            pressOk(d);
        });
        EXPECT_EQ(dtr, c.dtr);
        EXPECT_EQ(rts, c.rts);
        EXPECT_EQ(out.HWFlow.bits, c.out);
    }
}

TEST_F(OptionsDialog, softwareFlowShowsAsTwoBoxes)
{
    using S = TSWFlowOptions;
    struct Case
    {
        S flow;
        bool xmit, rcv;
    } cases[] = {{S::swfNone, false, false},
                 {S::swfReceive, false, true},
                 {S::swfTransmit, true, false},
                 {S::swfBoth, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.flow));
        mainPort.SetSWFlowOptions(c.flow);
        bool xmit = false, rcv = false;
        const PortSettings out = edited([&](TComPortOptions& d) {
            xmit = d.SoftwareXmit->isChecked();
            rcv = d.SoftwareRcv->isChecked();
            pressOk(d);
        });
        EXPECT_EQ(xmit, c.xmit);
        EXPECT_EQ(rcv, c.rcv);
        // The two boxes cover the four values exactly, so unlike hardware flow control nothing
        // changes on a run without edits.
        EXPECT_EQ(out.SWFlowOptions, c.flow);
    }
}

TEST_F(OptionsDialog, flowCharactersShowAsDecimalCodes)
{
    mainPort.SetXOnChar(17);
    // Where char is signed, this is stored as -56. The field must show the code as 0 to 255, hence
    // 200.
    mainPort.SetXOffChar(char(200));
    QString on, off;
    // The actions end without OK, as only the text shown on opening matters here.
    run([&](TComPortOptions& d) {
        on = d.Edit1->text();
        off = d.Edit2->text();
    });
    EXPECT_EQ(on, QStringLiteral("17"));
    EXPECT_EQ(off, QStringLiteral("200"));
}

TEST_F(OptionsDialog, flowCharacterEditsTakeOnlyValidNumbers)
{
    // Leading blanks are accepted, trailing ones are not, and a dollar sign starts a hexadecimal
    // number: $13 is 19. A valid number is cut to its low 8 bits, so 273 - 256 gives 17 and -1
    // gives 255. 4294967296 is 2 to the power of 32, too large for 32 bits, and is refused like a
    // sign without digits.
    struct Case
    {
        const char* text;
        int code; // -1: the character keeps its value
    } cases[] = {
        {" 17", 17}, {"17 ", -1}, {"$13", 19}, {"273", 17},  {"-1", 255},        {"", -1},
        {"   ", -1}, {"+", -1},   {"$", -1},   {"$ff", 255}, {"4294967296", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Two different values, set again for each case, so a kept character can be told from a
        // written one and the two fields from each other.
        mainPort.SetXOnChar(5);
        mainPort.SetXOffChar(6);
        const PortSettings out = edited([&](TComPortOptions& d) {
            d.Edit1->setText(QString::fromLatin1(c.text));
            d.Edit2->setText(QString::fromLatin1(c.text));
            pressOk(d);
        });
        // Without the cast, code 255 would compare as -1 where char is signed.
        EXPECT_EQ(static_cast<unsigned char>(out.XOnChar), c.code < 0 ? 5 : c.code);
        EXPECT_EQ(static_cast<unsigned char>(out.XOffChar), c.code < 0 ? 6 : c.code);
    }
}

TEST_F(OptionsDialog, cancelWritesNoControlBack)
{
    mainPort.SetComNumber(1);
    // The expected settings are taken from a port filled by Assign, not from mainPort directly, so
    // the comparison is between copies and does not depend on what Assign leaves behind.
    const PortSettings before = [&] {
        TApdComPort copy;
        copy.Assign(mainPort);
        return copy.Settings();
    }();
    // Starts as true, so the false expected below can only come from the dialog's own answer.
    bool accepted = true;
    const PortSettings out = [&] {
        accepted = run([](TComPortOptions& d) {
            d.Bauds->Button(0)->click();
            d.Paritys->Button(4)->click();
            d.RTSCTS->click();
            d.Edit1->setText(QStringLiteral("1"));
            d.Cancel->click();
        });
        return dialog.PortSettings()->Settings();
    }();
    EXPECT_FALSE(accepted);
    // The dialog keeps the outcome in this member as well; it must agree with the value returned.
    EXPECT_FALSE(dialog.Accepted);
    EXPECT_EQ(out, before);
}

TEST_F(OptionsDialog, enterPressesOkAndEscapeCancels)
{
    struct Case
    {
        // Return is the key of the main block and Enter that of the keypad; Qt reports them as
        // different keys.
        Qt::Key key;
        bool accepted;
    } cases[] = {{Qt::Key_Return, true}, {Qt::Key_Enter, true}, {Qt::Key_Escape, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.key));
        mainPort.SetBaud(9600);
        const bool accepted = run([&](TComPortOptions& d) {
            d.Bauds->Button(9)->click();
            // The key goes to a text field and not to a button, so the test covers the dialog
            // passing it on to the default button or to Cancel.
            d.Edit1->setFocus();
            QTest::keyClick(d.Edit1, c.key);
        });
        EXPECT_EQ(accepted, c.accepted);
        // Item 9 is 115200. After Escape the 9600 loaded from mainPort must still be there,
        // although the item was clicked.
        EXPECT_EQ(dialog.PortSettings()->Baud(), c.accepted ? 115200 : 9600);
    }
}

TEST_F(OptionsDialog, closingTheWindowCancels)
{
    const bool accepted = run([](TComPortOptions& d) {
        d.Stopbits->Button(1)->click();
        // Ends the dialog without a button, as the window's close box does; the changed stop bits
        // must not count as accepted.
        d.close();
    });
    EXPECT_FALSE(accepted);
}

// The one test here that installs no hook: ShowOptions() runs its own modal loop, and a timer
// served by that loop plays the operator.
TEST_F(OptionsDialog, runsModallyUntilTheOperatorEndsIt)
{
    bool modal = false;
    QTimer operatorHand;
    QObject::connect(&operatorHand, &QTimer::timeout, [&] {
        // The timer may fire before the dialog is on the screen; it then does nothing and tries
        // again at the next tick.
        if (!dialog.isVisible())
            return;
        // Must be read before OK is clicked, while the dialog still blocks the other windows.
        modal = QApplication::activeModalWidget() == &dialog;
        dialog.Bauds->Button(0)->click();
        dialog.OK->click();
    });
    // Started before ShowOptions(), which does not return until the dialog has ended.
    operatorHand.start(10);
    dialog.SetPortSettings(&mainPort);
    EXPECT_TRUE(dialog.ShowOptions());
    operatorHand.stop();
    EXPECT_TRUE(modal);
    EXPECT_TRUE(dialog.Accepted);
    EXPECT_EQ(dialog.PortSettings()->Baud(), 300);
    EXPECT_FALSE(dialog.isVisible());
}

// The port box, with ports 1 and 3 on pseudo-terminals.
class PortBox : public OptionsDialog
{
protected:
    // The base class has already given mainPort an empty set of names; the body puts the one with
    // the two ports in its place.
    PortBox() : portMapping({{1, com1.slavePath()}, {3, com3.slavePath()}})
    {
        mainPort.SetPortNames(&portMapping.names);
    }

    // Declared before portMapping, because members are initialised in this order and the mapping
    // reads both slave paths.
    Pty com1, com3;
    PortMapping portMapping;
};

// The device label gives its text to assistive tools as a value, and a port
// this user may not open says so in the list and on the label.
TEST_F(PortBox, theDeviceLabelReadsTheDeviceAndMarksOneThatMayNotBeOpened)
{
    ASSERT_TRUE(com1.isValid() && com3.isValid());
    // Both pseudo-terminals can really be opened, so the refusal for COM3 has to be played by the
    // probe. Paths other than these two count as failed.
    const TestHook probe(&TDeviceSelectionForm::SetTestHook, [this](const QString& path) {
        if (path == com3.slavePath())
            return ProbeResult::Denied;
        return path == com1.slavePath() ? ProbeResult::Opened : ProbeResult::Failed;
    });
    mainPort.SetTapiMode(TTapiMode::tmOff);
    mainPort.SetComNumber(1);
    struct Seen
    {
        QString device, name, value, item;
    };
    std::vector<Seen> seen;
    run([&](TComPortOptions& d) {
        // List positions, not port numbers: 0 is COM1 and 1 is COM3.
        for (int entry : {0, 1}) {
            d.PortComboBox->setCurrentIndex(entry);
            // Asks through Qt's accessibility interface, so the test sees what a screen reader
            // would be given and not just the text painted.
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(d.DeviceLabel);
            seen.push_back({d.DeviceLabel->text(), a->text(QAccessible::Name),
                            a->text(QAccessible::Value),
                            d.PortComboBox->itemData(entry, Qt::AccessibleTextRole).toString()});
        }
    });
    // Stops the test if the actions did not run to their end, before the entries are indexed.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].device, com1.slavePath());
    EXPECT_EQ(seen[0].name, QStringLiteral("Device"));
    EXPECT_EQ(seen[0].value, com1.slavePath());
    // A port that may be opened has no separate text for assistive tools; the marked one below has
    // its name and the mark.
    EXPECT_TRUE(seen[0].item.isEmpty());
    const QString marked = com3.slavePath() + " (" + TComPortOptions::UnopenableMark + ")";
    EXPECT_EQ(seen[1].device, marked);
    EXPECT_EQ(seen[1].value, marked);
    EXPECT_EQ(seen[1].item, "Direct to COM3, " + TComPortOptions::UnopenableMark);
}

// A copy of what the port box shows, taken while the dialog is up and compared after it has
// closed.
struct PortBoxView
{
    QStringList entries;
    // Neither a list position nor the -1 for no selection, so a view that was not filled in cannot
    // pass for a real result.
    int selected = -2;
    QString text;
    QString device;
};

PortBoxView viewOf(const TComPortOptions& d)
{
    PortBoxView v;
    for (int i = 0; i < d.PortComboBox->count(); ++i)
        v.entries << d.PortComboBox->itemText(i);
    v.selected = d.PortComboBox->currentIndex();
    v.text = d.PortComboBox->currentText();
    v.device = d.DeviceLabel->text();
    return v;
}

TEST_F(PortBox, showsTheListedPortsAndSelectsTheDirectPortOfTheSettings)
{
    ASSERT_TRUE(com1.isValid() && com3.isValid());
    mainPort.SetTapiMode(TTapiMode::tmOff);
    mainPort.SetComNumber(3);
    PortBoxView view;
    run([&](TComPortOptions& d) { view = viewOf(d); });
    // Port 2 has no device and is left out, so COM3 is at position 1.
    EXPECT_EQ(view.entries, QStringList({"Direct to COM1", "Direct to COM3"}));
    EXPECT_EQ(view.selected, 1);
    EXPECT_EQ(view.text, QStringLiteral("Direct to COM3"));
    EXPECT_EQ(view.device, com3.slavePath());
}

TEST_F(PortBox, selectsTheEntryOfTheChosenPortOrOfThePortNumberOrNothing)
{
    ASSERT_TRUE(com1.isValid() && com3.isValid());
    // With tmOff the port number decides, so the name of COM1 does not help number 2. In the other
    // modes a device name comes first: number 3 with the name of COM1 selects COM1's entry.
    // Without a name the number is used, and a number that is not listed, or 0, selects nothing.
    struct Case
    {
        TTapiMode mode;
        std::uint16_t port;
        const char* deviceName;
        int selected;
    } cases[] = {
        // The first run after start: the port read from the settings file
        // opens by its number, and its entry shows.
        {TTapiMode::tmAuto, 1, "", 0},
        {TTapiMode::tmAuto, 2, "", -1}, // not in the list
        {TTapiMode::tmAuto, 0, "", -1}, // no port
        {TTapiMode::tmOff, 2, "Direct to COM1", -1},
        {TTapiMode::tmAuto, 3, "dIRECT TO com1", 0}, // letter case does not matter
        {TTapiMode::tmNone, 3, "Direct to COM3", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceName);
        mainPort.SetTapiMode(c.mode);
        mainPort.SetComNumber(c.port);
        dialog.DeviceName = QString::fromLatin1(c.deviceName);
        PortBoxView view;
        const PortSettings out = edited([&](TComPortOptions& d) {
            view = viewOf(d);
            pressOk(d);
        });
        EXPECT_EQ(view.selected, c.selected);
        // With nothing selected, the box and the device label must both be empty and not keep the
        // text of the case before.
        if (c.selected < 0) {
            EXPECT_EQ(view.text, QString());
            EXPECT_EQ(view.device, QString());
        }
        // Choosing the entry for the operator is no change of the port box.
        EXPECT_EQ(out.ComNumber, c.port);
        // Together with the port number this shows that an automatic selection is not treated like
        // the operator's: tmAuto stays tmAuto and is not turned into tmOff.
        EXPECT_EQ(out.TapiMode, c.mode);
    }
}

TEST_F(PortBox, pickingAnEntryChoosesThatDirectPort)
{
    ASSERT_TRUE(com1.isValid() && com3.isValid());
    mainPort.SetComNumber(1);
    QString device;
    // Starts at a value other than the expected tmOff, so the check fails if the actions did not
    // run.
    TTapiMode modeWhileShown = TTapiMode::tmNone;
    const PortSettings out = edited([&](TComPortOptions& d) {
        d.PortComboBox->setCurrentIndex(1);
        device = d.DeviceLabel->text();
        // Read before OK: picking an entry changes the dialog's own port straight away, and OK or
        // Cancel decides later whether that counts.
        modeWhileShown = d.SettingsPort->TapiMode();
        pressOk(d);
    });
    EXPECT_EQ(modeWhileShown, TTapiMode::tmOff) << "written at once";
    EXPECT_EQ(device, com3.slavePath());
    EXPECT_EQ(out.ComNumber, 3);
    EXPECT_EQ(out.TapiMode, TTapiMode::tmOff);
}

TEST_F(PortBox, noEntrySelectedChoosesNoPort)
{
    ASSERT_TRUE(com1.isValid() && com3.isValid());
    mainPort.SetTapiMode(TTapiMode::tmOff);
    mainPort.SetComNumber(1);
    const PortSettings out = edited([](TComPortOptions& d) {
        // Clearing the selection is a change by the operator: the number goes to 0, the mode back
        // to tmAuto, and the device name is emptied, so that the old name cannot select an entry
        // next time.
        d.PortComboBox->setCurrentIndex(-1);
        pressOk(d);
    });
    EXPECT_EQ(out.ComNumber, 0);
    EXPECT_EQ(out.TapiMode, TTapiMode::tmAuto);
    EXPECT_EQ(dialog.DeviceName, QString());
}

TEST_F(PortBox, typedTextIsNeitherReadNorAddedAsAnEntry)
{
    ASSERT_TRUE(com1.isValid() && com3.isValid());
    mainPort.SetTapiMode(TTapiMode::tmOff);
    mainPort.SetComNumber(1);
    int entries = 0;
    const PortSettings out = edited([&](TComPortOptions& d) {
        // The typed text replaces the text shown instead of being added to it.
        d.PortComboBox->lineEdit()->selectAll();
        QTest::keyClicks(d.PortComboBox->lineEdit(), QStringLiteral("Direct to COM9"));
        // Enter ends the dialog here, so pressOk() is not called.
        QTest::keyClick(d.PortComboBox->lineEdit(), Qt::Key_Return);
        // An editable QComboBox adds typed text as a new entry on Enter by default; the count must
        // stay at the two listed ports.
        entries = d.PortComboBox->count();
    });
    EXPECT_TRUE(dialog.Accepted) << "Enter in the port box presses OK";
    EXPECT_EQ(entries, 2);
    EXPECT_EQ(out.ComNumber, 1);
    EXPECT_EQ(out.TapiMode, TTapiMode::tmOff);
}

// Uses the base fixture, whose mapping shows no port.
TEST_F(OptionsDialog, portBoxIsEmptyWhenNoPortIsPresent)
{
    PortBoxView view;
    run([&](TComPortOptions& d) { view = viewOf(d); });
    EXPECT_TRUE(view.entries.isEmpty());
    // -1 is the box's own answer for no selection; the -2 of an unfilled view would mean that the
    // actions did not run.
    EXPECT_EQ(view.selected, -1);
}

} // namespace
