// Setting up a network node from inside the program: the Network Node
// dialog of the Settings menu, the settings file, and the Communications
// dialog listing the node.
#include "MainWindowFixture.h"

#include "../portsettings/PortTestSupport.h"
#include "AdXPort.h"
#include "ComPort.h"
#include "ComPortNames.h"
#include "IniFile.h"
#include "Kxmemo16.h"
#include "NodeDialog.h"
#include "NodeProfiles.h"
#include "Pty.h"
#include "RadioGroup.h"
#include "TcpNode.h"
#include "TestHook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class NodeSetup : public MainWindowTest
{
protected:
    void TearDown() override
    {
        if (window)
            window->ApdComPort1->SetOpen(false);
        MainWindowTest::TearDown();
        ComPortNames::setMappings({});
        NodeProfiles::load(TIniFile(configDir.filePath("none.ini")));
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
    ComPortNames::setMappings({});
    NodeProfiles::load(TIniFile(configDir.filePath("none.ini")));
    TTarvik16main& again = start();
    EXPECT_EQ(again.ApdComPort1->ComNumber(), 3);
    EXPECT_EQ(again.ApdComPort1->DevicePath(), address);
    EXPECT_EQ(again.BaudLabel->text(), "-");
    EXPECT_EQ(ComPortNames::devicePath(1), "/dev/ttyAMA0");
    const NodeLogin login = NodeProfiles::login(3);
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
    NodeProfiles::load(TIniFile("/nonexistent/tarvik16.ini"));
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
        NodeDialog dialog;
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
    TApdComPort mainPort;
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
    ComPortNames::setMappings({{3, "telnet://dxc.example.net:7300"}});
    NodeProfiles::load(TIniFile(path));
    EXPECT_EQ(NodeProfiles::login(3).callsign, "Q1OPR");
    EXPECT_EQ(NodeProfiles::login(3).commands, QList<QByteArray>{"sh/dx 3"});
    EXPECT_EQ(NodeProfiles::refusedEntries(3),
              QStringList{"The entry Command1 of [Node COM3] in the settings file holds a "
                          "control character; it is not sent to the node"});
    {
        TIniFile ini(path);
        NodeProfiles::save(ini);
    }
    EXPECT_EQ(fileText(), text);

    NodeProfiles::setLogin(3, NodeProfiles::login(3));
    EXPECT_TRUE(NodeProfiles::refusedEntries(3).isEmpty());
    {
        TIniFile ini(path);
        NodeProfiles::save(ini);
    }
    EXPECT_TRUE(fileText().contains("Commands=1\nCommand1=sh/dx 3\n")) << fileText().constData();
    ComPortNames::setMappings({});
    NodeProfiles::load(TIniFile("/nonexistent/tarvik16.ini"));
}

} // namespace
