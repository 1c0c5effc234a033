// SPDX-License-Identifier: GPL-3.0-or-later
// Setting up a network node from inside the program: the Network Node
// dialog of the Settings menu, the settings file, and the Communications
// dialog listing the node; and the node as the operator then meets it.
#include "MainWindowFixture.h"

#include "FakeDevice.h"
#include "../portsettings/PortTestSupport.h"
#include "AccessibleEvents.h"
#include "AdXPort.h"
#include "ComPort.h"
#include "ComPortNames.h"
#include "DeviceFactory.h"
#include "IniFile.h"
#include "CellBuffer.h"
#include "Kxmemo16.h"
#include "MessageBox.h"
#include "NodeLinkStatus.h"
#include "LoginWatcher.h"
#include "NodeDialog.h"
#include "NodeProfiles.h"
#include "NodeSocketDevice.h"
#include "Pty.h"
#include "RadioGroup.h"
#include "TcpNode.h"
#include "Terminal.h"
#include "TestHook.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QKeySequence>
#include <QSet>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using NodeSim::TcpNode;
using NodeSim::TcpNodeOptions;

constexpr int Patience = 15000; // ms for anything to arrive

class NodeSetup : public MainWindowTest
{
protected:
    void TearDown() override
    {
        if (window)
            window->ApdComPort1->SetOpen(false);
        MainWindowTest::TearDown();
    }
};

TEST_F(NodeSetup, nodeAddedFromTheSettingsMenuIsUsedKeptAndFoundAfterARestart)
{
    NodeSim::TcpNodeOptions options;
    options.expectedCall = "Q1OPR";
    NodeSim::TcpNode node(
        {{"DX de Q3KLM:      7012.5  Q4FGH        559 nice signal     1236Z\r\n", 0}}, options);
    ASSERT_TRUE(node.listen());
    writeSettings("; the operator's own notes\n[Communications]\nPort=1\nBaud=4800\n"
                  "[Ports]\nCOM1=/dev/ttyAMA0\n[Extra]\nKeep=me\n");
    TTarvik16main& w = start();
    const TestHook setIt(&NodeDialog::SetTestHook, [&](NodeDialog& d) {
        d.PortBox->setCurrentIndex(2); // COM3
        d.HostEdit->setText("127.0.0.1");
        d.PortNumberBox->setValue(node.port());
        d.CallsignEdit->setText("Q1OPR");
        d.CommandsEdit->setPlainText("set/page 0\n\nsh/dx 3\n");
        EXPECT_TRUE(d.Buttons->button(QDialogButtonBox::Ok)->isEnabled());
        return true;
    });
    w.NetworkNode1->trigger();
    EXPECT_EQ(w.ApdComPort1->ComNumber(), 3);
    EXPECT_EQ(w.ApdComPort1->TapiMode(), TTapiMode::tmOff); // chosen, as from the port list
    EXPECT_EQ(w.COMLabel->text(), "COM3");
    // Speed, parity and bits do not apply to the node.
    for (const QLabel* label : {w.BaudLabel, w.ParityLabel, w.DatabitsLabel, w.StopBitsLabel})
        EXPECT_EQ(label->text(), "-") << label->accessibleName().toStdString();
    const QString address = QStringLiteral("telnet://127.0.0.1:%1").arg(node.port());
    EXPECT_EQ(w.ApdComPort1->DevicePath(), address);

    w.Monitor1->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.kxDXWindow->LineCount() == 2; }, 15000));
    EXPECT_EQ(node.logins(), QList<QByteArray>{"Q1OPR"});
    EXPECT_TRUE(node.received().endsWith("Q1OPR\r\nset/page 0\r\nsh/dx 3\r\n"));

    ASSERT_TRUE(w.close());
    const QByteArray saved = settingsOnDisk();
    for (const QByteArray& expected :
         {QByteArray("; the operator's own notes"), QByteArray("Port=3"), QByteArray("Baud=4800"),
          QByteArray("COM1=/dev/ttyAMA0"), "COM3=" + address.toLatin1(),
          QByteArray("[Extra]\nKeep=me"), QByteArray("[Node COM3]"), QByteArray("Callsign=Q1OPR"),
          QByteArray("Commands=2"), QByteArray("Command1=set/page 0"),
          QByteArray("Command2=sh/dx 3")})
        EXPECT_TRUE(saved.contains(expected)) << expected.constData() << "\n" << saved.constData();

    // The next start finds it all again.
    window.reset();
    TTarvik16main& again = start();
    EXPECT_EQ(again.ApdComPort1->ComNumber(), 3);
    EXPECT_EQ(again.ApdComPort1->DevicePath(), address);
    EXPECT_EQ(again.BaudLabel->text(), "-");
    EXPECT_EQ(again.Session->portNames().devicePath(1), "/dev/ttyAMA0");
    const NodeLogin login = again.Nodes.login(3);
    EXPECT_EQ(login.callsign, "Q1OPR");
    EXPECT_EQ(login.commands, (QList<QByteArray>{"set/page 0", "sh/dx 3"}));
    // The dialog shows the node as it was set.
    const TestHook showIt(&NodeDialog::SetTestHook, [&](NodeDialog& d) {
        EXPECT_EQ(d.PortBox->currentText(), "COM3");
        EXPECT_EQ(d.HostEdit->text(), "127.0.0.1");
        EXPECT_EQ(d.PortNumberBox->value(), node.port());
        EXPECT_EQ(d.CallsignEdit->text(), "Q1OPR");
        EXPECT_EQ(d.CommandsEdit->toPlainText(), "set/page 0\nsh/dx 3");
        return false;
    });
    again.NetworkNode1->trigger();
    EXPECT_EQ(again.ApdComPort1->ComNumber(), 3);
}

TEST(NodeDialogForm, takesOnlyAddressesThatMakeANode)
{
    const ComPortNames names;
    const NodeProfiles none;
    struct Case
    {
        QString host;
        bool plainTcp;
        bool ok;
        QString address;
    } cases[] = {
        {"dxc.example.net", false, true, "telnet://dxc.example.net:7300"},
        {" 192.0.2.7 ", true, true, "tcp://192.0.2.7:7300"},
        {"2001:db8::7", false, true, "telnet://[2001:db8::7]:7300"},
        {"[2001:db8::7]", false, true, "telnet://[2001:db8::7]:7300"},
        {"", false, false, {}},
        {"two words", false, false, {}},
        {"host:23", false, false, {}},
    };
    for (const Case& c : cases) {
        NodeDialog dialog(names, none);
        dialog.showPort(5);
        dialog.HostEdit->setText(c.host);
        dialog.PlainTcpBox->setChecked(c.plainTcp);
        EXPECT_EQ(dialog.valid(), c.ok) << c.host.toStdString();
        EXPECT_EQ(dialog.Buttons->button(QDialogButtonBox::Ok)->isEnabled(), c.ok);
        if (c.ok) {
            EXPECT_EQ(dialog.setup().address.toString(), c.address);
            EXPECT_EQ(dialog.setup().comNumber, 5);
            EXPECT_TRUE(dialog.HintLabel->text().contains(c.address));
        } else {
            EXPECT_FALSE(dialog.HintLabel->text().isEmpty());
        }
    }
}

TEST(CommunicationsDialogWithANode, listsTheNodeWithItsAddressAndLineSettingsAsNotApplying)
{
    Pty pty;
    ASSERT_TRUE(pty.isValid());
    PortMapping mapping({{2, pty.slavePath()}, {3, "telnet://dxc.example.net:7300"}});
    NodeProfiles profiles;
    DeviceFactory devices;
    NodeSocketDevice::registerKinds(devices, profiles);
    TApdComPort mainPort;
    mainPort.SetDeviceFactory(&devices);
    mainPort.SetPortNames(&mapping.names);
    mainPort.SetComNumber(3);
    mainPort.SetTapiMode(TTapiMode::tmOff); // a port chosen from the list
    TComPortOptions dialog;
    dialog.SetPortSettings(&mainPort);
    bool ran = false;
    const TestHook look(&TComPortOptions::SetTestHook, [&](TComPortOptions& d) {
        ran = true;
        QStringList entries;
        for (int i = 0; i < d.PortComboBox->count(); ++i)
            entries << d.PortComboBox->itemText(i);
        EXPECT_EQ(entries, (QStringList{"Direct to COM2", "Direct to COM3"}));
        EXPECT_EQ(d.PortComboBox->currentText(), "Direct to COM3");
        EXPECT_EQ(d.DeviceLabel->text(), "telnet://dxc.example.net:7300");
        for (QWidget* lineSettings :
             {static_cast<QWidget*>(d.Bauds), static_cast<QWidget*>(d.Paritys),
              static_cast<QWidget*>(d.Databits), static_cast<QWidget*>(d.Stopbits),
              static_cast<QWidget*>(d.FlowControlBox)}) {
            EXPECT_FALSE(lineSettings->isEnabled());
            EXPECT_EQ(lineSettings->toolTip(), "Does not apply to a network node");
        }
        // A serial port has its line settings as always.
        d.PortComboBox->setCurrentIndex(0);
        EXPECT_EQ(d.DeviceLabel->text(), pty.slavePath());
        EXPECT_TRUE(d.Bauds->isEnabled());
        EXPECT_TRUE(d.FlowControlBox->isEnabled());
        EXPECT_TRUE(d.FlowControlBox->toolTip().isEmpty());
        d.Cancel->click();
    });
    dialog.ShowOptions();
    EXPECT_TRUE(ran);
}

// The Communications dialog at its first run shows the port of the settings
// file, a node with its address and its line settings greyed, a serial port
// (the demo's pseudo-terminal) with its device.
TEST_F(NodeSetup, communicationsShowsThePortOfTheSettingsFileAtItsFirstRun)
{
    Pty pty;
    ASSERT_TRUE(pty.isValid());
    struct Case
    {
        const char* what;
        QByteArray ports;
        int port;
        QString entry;
        QString device;
        bool lineSettings;
    } cases[] = {
        {"a node", "COM3=telnet://dxc.example.net:7300\n", 3, "Direct to COM3",
         "telnet://dxc.example.net:7300", false},
        {"the demo's node on a pseudo-terminal", "COM1=" + pty.slavePath().toLatin1() + "\n", 1,
         "Direct to COM1", pty.slavePath(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.reset();
        writeSettings("[Communications]\nPort=" + QByteArray::number(c.port) + "\n[Ports]\n" +
                      c.ports);
        TTarvik16main& w = start();
        bool ran = false;
        const TestHook look(&TComPortOptions::SetTestHook, [&](TComPortOptions& d) {
            ran = true;
            EXPECT_EQ(d.PortComboBox->currentText(), c.entry);
            EXPECT_EQ(d.DeviceLabel->text(), c.device);
            for (QWidget* lineSettings :
                 {static_cast<QWidget*>(d.Bauds), static_cast<QWidget*>(d.Paritys),
                  static_cast<QWidget*>(d.Databits), static_cast<QWidget*>(d.Stopbits),
                  static_cast<QWidget*>(d.FlowControlBox)})
                EXPECT_EQ(lineSettings->isEnabled(), c.lineSettings);
            d.Cancel->click();
        });
        w.Communications1->trigger();
        EXPECT_TRUE(ran);
        EXPECT_EQ(w.ApdComPort1->ComNumber(), c.port);
    }
}

// What a screen reader reads of the dialog: the hint with the address, no
// example as if it were the host; and a letter of its own on every field and
// button, OK and Cancel too (Alt and a letter that no control has goes to the
// commands box as typed text).
// A tab pasted into the dialog is a blank in what it sets up, so that the
// log-in never holds an entry that would not be sent.
TEST(NodeDialogForm, aTabPastedIntoTheLoginBecomesABlank)
{
    const ComPortNames names;
    const NodeProfiles none;
    NodeDialog dialog(names, none);
    dialog.showPort(2);
    dialog.HostEdit->setText("dxc.example.net");
    dialog.CallsignEdit->setText("Q1OPR\t");
    dialog.CommandsEdit->setPlainText("set/page\t0\r\n\tsh/dx 3");
    const auto setup = dialog.setup();
    EXPECT_EQ(setup.login.callsign, "Q1OPR");
    EXPECT_EQ(setup.login.commands, (QList<QByteArray>{"set/page 0", "sh/dx 3"}));
    for (const QByteArray& command : setup.login.commands)
        EXPECT_TRUE(isSendableLine(command)) << command.constData();
}

TEST(NodeDialogForm, readsTheHintWithTheAddressAndHasLettersForOkAndCancel)
{
    const ComPortNames names;
    const NodeProfiles none;
    NodeDialog dialog(names, none);
    dialog.showPort(2);
    QAccessibleInterface* host = QAccessible::queryAccessibleInterface(dialog.HostEdit);
    ASSERT_TRUE(host);
    EXPECT_EQ(host->text(QAccessible::Value), QString());
    EXPECT_EQ(host->text(QAccessible::Description), dialog.HintLabel->text());
    dialog.HostEdit->setText("dxc.example.net");
    EXPECT_EQ(host->text(QAccessible::Description),
              "The port will be telnet://dxc.example.net:7300.");

    // The chosen COM number is read with the box, and said when it changes
    // (a screen reader reads neither of a closed combo box by itself).
    QAccessibleInterface* portBox = QAccessible::queryAccessibleInterface(dialog.PortBox);
    ASSERT_TRUE(portBox && portBox->textInterface());
    EXPECT_EQ(portBox->role(), QAccessible::ComboBox);
    EXPECT_EQ(portBox->textInterface()->text(0, -1), "COM2");
    EXPECT_EQ(portBox->text(QAccessible::Value), "COM2");
    {
        AccessibleEvents said;
        dialog.PortBox->setCurrentIndex(3);
        ASSERT_EQ(said.events.size(), 1u);
        EXPECT_EQ(said.events[0].type, QAccessible::ObjectShow);
        QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(said.events[0].object);
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->role(), QAccessible::Notification);
        EXPECT_EQ(notice->text(QAccessible::Name), "COM4");
        EXPECT_EQ(portBox->textInterface()->text(0, -1), "COM4");
    }

    QStringList letters;
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        letters << QKeySequence::mnemonic(button->text()).toString();
    for (QLabel* label : dialog.findChildren<QLabel*>())
        letters << QKeySequence::mnemonic(label->text()).toString();
    letters.removeAll(QString());
    EXPECT_EQ(letters.size(), 8) << letters.join(' ').toStdString();
    EXPECT_EQ(QSet<QString>(letters.begin(), letters.end()).size(), letters.size())
        << "each letter once: " << letters.join(' ').toStdString();
}

// The node as the operator meets it in the main window: a node that refuses
// the first connect, and a node that is lost and comes back, in the status
// bar and in the terminal pane.
// The rows written in a pane, without their trailing blanks.
QStringList rowsOf(const TApdTerminal& pane)
{
    const CellBuffer& buffer = pane.Buffer();
    QStringList rows;
    for (int row = 0; row < buffer.rowsWritten(); ++row)
        rows << QString::fromLatin1(buffer.rowBytes(row)).trimmed();
    return rows;
}

class NodeSeen : public NodeSetup
{
protected:
    void SetUp() override
    {
        NodeSetup::SetUp();
        // A "2 s" wait lasts 40 ms here.
        NodeSocketDevice::setTiming({.backoffUnit = 20ms});
    }
    void TearDown() override
    {
        NodeSetup::TearDown();
        NodeSocketDevice::setTiming({});
        MessageBox::SetNextChoices({});
    }

    TTarvik16main& startOn(std::uint16_t port)
    {
        writeSettings("[Communications]\nPort=2\n[Ports]\nCOM2=telnet://127.0.0.1:" +
                      QByteArray::number(port) + "\n");
        return start();
    }

    static bool waitFor(const std::function<bool()>& done)
    {
        return QTest::qWaitFor(done, Patience);
    }

    QStringList paneRows() const { return rowsOf(*window->ApdTerminal1); }
    QStringList paneRowsMatching(const QString& pattern) const
    {
        return paneRows().filter(QRegularExpression(pattern));
    }
};

std::uint16_t freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

TEST_F(NodeSeen, lostAndBackAreSaidWholeInTheStatusBarAndOnceEachInThePane)
{
    TcpNodeOptions options;
    options.askCall = false;
    // The node goes away in the middle of a line.
    TcpNode node({{"DX de Q3KLM:      7012.5  Q4FGH        559 nice signal     1236Z\r\n", 0},
                  {"half a li", 0}},
                 options);
    ASSERT_TRUE(node.listen());
    TTarvik16main& w = startOn(node.port());
    w.show();
    w.Monitor1->trigger();
    ASSERT_TRUE(waitFor([&] { return paneRows().contains("half a li"); }));
    ASSERT_EQ(w.kxDXWindow->LineCount(), 2);
    const int dxLines = w.kxDXWindow->LineCount();
    const int announcements = w.kxMemoAnnouncements->LineCount();

    node.stopListening();
    node.dropCaller();
    // Tries fail one after the other; the pane says it once.
    ASSERT_TRUE(waitFor([&] { return w.StatusLabel->text() == NodeLinkStatus::lostText(8); }));
    EXPECT_GE(w.StatusLabel->width(), w.StatusLabel->sizeHint().width()) << "cut off";
    // The notice waits for the end of the line the node was sending, which
    // never comes, then stands on a row of its own.
    ASSERT_TRUE(waitFor([&] { return !paneRowsMatching("Node lost").isEmpty(); }));
    EXPECT_EQ(paneRowsMatching("Node lost"),
              QStringList{paneRowsMatching("^\\*\\*\\* \\d{4}Z Node lost - reconnecting in 2 s$")});
    EXPECT_EQ(paneRowsMatching("Node lost").size(), 1) << paneRows().join('\n').toStdString();
    EXPECT_TRUE(paneRows().contains("half a li"));

    ASSERT_TRUE(node.listen());
    ASSERT_TRUE(waitFor([&] { return w.StatusLabel->text() == NodeLinkStatus::backText(); }));
    EXPECT_GE(w.StatusLabel->width(), w.StatusLabel->sizeHint().width()) << "cut off";
    ASSERT_TRUE(waitFor([&] { return !paneRowsMatching("Node back").isEmpty(); }));
    EXPECT_EQ(paneRowsMatching("^\\*\\*\\* \\d{4}Z Node back - Monitoring ON$").size(), 1)
        << paneRows().join('\n').toStdString();
    EXPECT_EQ(paneRowsMatching("Node back").size(), 1);
    // Written in the pane only: the node and the list windows never see it.
    EXPECT_FALSE(node.received().contains("Node")) << node.received().constData();
    EXPECT_EQ(w.kxDXWindow->LineCount(), dxLines);
    EXPECT_EQ(w.kxMemoAnnouncements->LineCount(), announcements);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(NodeSeen, refusedFirstConnectOffersToTryAgain)
{
    const std::uint16_t port = freePort();
    TTarvik16main& w = startOn(port);
    TcpNodeOptions options;
    options.askCall = false;
    options.port = port;
    TcpNode node({}, options);
    std::vector<ShownBox> shown;
    // The first box is answered Retry, with the node listening by then; a
    // second refusal is answered Cancel.
    const TestHook answer(&MessageBox::SetTestHook, [&](const ShownBox& box) {
        shown.push_back(box);
        if (shown.size() == 1) {
            EXPECT_TRUE(node.listen());
            MessageBox::SetNextChoices({0}); // Retry
        }
    });
    w.Monitor1->trigger();
    ASSERT_TRUE(waitFor([&] { return !shown.empty(); }));
    EXPECT_EQ(shown[0].caption, "Network Node Error");
    EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
    EXPECT_EQ(shown[0].choices, (QStringList{"&Retry", "&Cancel"}));
    EXPECT_EQ(shown[0].text,
              QStringLiteral("Cannot connect to the node 127.0.0.1 port %1: Connection refused.")
                  .arg(port));
    ASSERT_TRUE(waitFor([&] { return node.connections() == 1; }));
    EXPECT_TRUE(w.ApdComPort1->Open());
    EXPECT_EQ(w.StatusLabel->text(), "Monitoring ON");

    // Refused again and answered Cancel: monitoring stays off.
    w.Monitor1->trigger();
    node.stopListening();
    w.Monitor1->trigger();
    ASSERT_TRUE(waitFor([&] { return shown.size() == 2; }));
    EXPECT_EQ(shown[1].caption, "Network Node Error");
    QTest::qWait(100);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_FALSE(w.ApdComPort1->Open());
    EXPECT_EQ(w.StatusLabel->text(), "Monitoring OFF");
}

TEST(PaneNotice, standsOnARowOfItsOwnAndWaitsForTheEndOfScrollback)
{
    TApdTerminal pane;
    auto rows = [&pane] { return rowsOf(pane); };
    pane.ShowNotice("*** one");
    pane.ShowNotice("*** two");
    EXPECT_EQ(rows(), (QStringList{"*** one", "*** two", ""}));
    pane.SetScrollback(true);
    pane.ShowNotice("*** three");
    EXPECT_EQ(rows().size(), 3) << "nothing moves while the operator reads back";
    pane.SetScrollback(false);
    EXPECT_EQ(rows(), (QStringList{"*** one", "*** two", "*** three", ""}));
    EXPECT_EQ(pane.Buffer().cursorColumn(), 0);
}

// The node's line that was on its way when the node was lost (received, not
// yet delivered by the port) is not split by the notice: it follows the end
// of that line.
TEST(PaneNotice, followsTheEndOfTheNodesLineOnTheCursorsRow)
{
    FakeDevice* device = nullptr;
    DeviceFactory kinds;
    kinds.registerKind("noticetest:", fakeDeviceMaker(device));
    ComPortNames names;
    names.setMappings({{1, "noticetest:node"}});
    TApdComPort port;
    port.SetDeviceFactory(&kinds);
    port.SetPortNames(&names);
    port.SetComNumber(1);
    TApdTerminal pane;
    pane.SetComPort(&port);
    pane.SetActive(true);
    port.SetOpen(true);
    ASSERT_NE(device, nullptr);
    auto rows = [&pane] { return rowsOf(pane); };
    device->receive("WWV de Q0WWV <15Z> :   SFI=150 -> No St");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows().last().endsWith("No St"); }));
    pane.ShowNotice("*** lost");
    device->receive("orms\r\nQ9DXC-1 clus");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows().last() == "Q9DXC-1 clus"; }));
    EXPECT_EQ(rows(), (QStringList{"WWV de Q0WWV <15Z> :   SFI=150 -> No Storms", "*** lost",
                                   "Q9DXC-1 clus"}));
    // Lost in the middle of a line that never ends: the notice comes all
    // the same, on a row of its own.
    pane.ShowNotice("*** lost again");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows().contains("*** lost again"); }));
    EXPECT_EQ(rows().mid(2), (QStringList{"Q9DXC-1 clus", "*** lost again", ""}));
    port.SetOpen(false);
    pane.SetComPort(nullptr);
}

// An entry only a hand-edited file can hold (a control character in it) is
// left out of the log-in and out of the dialog; the file keeps it as the
// operator wrote it until the log-in is set anew.
TEST(NodeProfilesFile, aRefusedEntryIsLeftOutOfTheLoginAndStaysInTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Tarvik16.ini");
    const QByteArray text = "[Ports]\nCOM3=telnet://dxc.example.net:7300\n[Node COM3]\n"
                            "Callsign=Q1OPR\nCommands=2\nCommand1=set/page 0\rbye\n"
                            "Command2=sh/dx 3\n";
    const auto fileText = [&] {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    ComPortNames names;
    names.setMappings({{3, "telnet://dxc.example.net:7300"}});
    NodeProfiles profiles;
    profiles.load(TIniFile(path));
    EXPECT_EQ(profiles.login(3).callsign, "Q1OPR");
    EXPECT_EQ(profiles.login(3).commands, QList<QByteArray>{"sh/dx 3"});
    EXPECT_EQ(profiles.refusedEntries(3),
              QStringList{"The entry Command1 of [Node COM3] in the settings file holds a "
                          "control character; it is not sent to the node"});
    {
        TIniFile ini(path);
        profiles.save(ini, names);
    }
    EXPECT_EQ(fileText(), text);

    profiles.setLogin(3, profiles.login(3));
    EXPECT_TRUE(profiles.refusedEntries(3).isEmpty());
    {
        TIniFile ini(path);
        profiles.save(ini, names);
    }
    EXPECT_TRUE(fileText().contains("Commands=1\nCommand1=sh/dx 3\n")) << fileText().constData();
}

} // namespace
