// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM and SIGHUP (a desktop logging out), SIGINT (Ctrl+C), and the application's quit,
// end the program as a normal close does: the port closed, its lock gone,
// the settings written.
#include "MainWindowFixture.h"
#include "TryMacros.h"

#include "ComPort.h"
#include "Pty.h"
#include "QuitSignals.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <csignal>

namespace {

QSet<QString> lockFiles()
{
    QSet<QString> found;
    for (const QString& folder : {QStringLiteral("/run/lock"), QStringLiteral("/var/lock")})
        for (const QString& name : QDir(folder).entryList({QStringLiteral("LCK..*")}, QDir::Files))
            found.insert(QDir(folder).canonicalPath() + QLatin1Char('/') + name);
    return found;
}

class QuitSignalsTest : public MainWindowTest, public ::testing::WithParamInterface<int>
{
protected:
    // The window shown with monitoring on, its port on a pty.
    TTarvik16main& startMonitoring()
    {
        writeSettings("[Ports]\nCOM1=" + pty.slavePath().toLocal8Bit() + "\n");
        TTarvik16main& w = start();
        w.show();
        const QSet<QString> before = lockFiles();
        w.Monitor1->trigger();
        // Only this port's own lock: tests running beside this one take locks
        // of their own meanwhile.
        QString name = pty.slavePath();
        name.remove(0, name.indexOf(QLatin1Char('/'), 1) + 1).replace(QLatin1Char('/'), QLatin1Char('_'));
        for (const QString& lock : lockFiles() - before)
            if (lock.endsWith(QLatin1String("/LCK..") + name))
                portLocks.insert(lock);
        EXPECT_FALSE(portLocks.isEmpty());
        return w;
    }
    // The port closed, its lock gone: another program can have the device.
    void expectPortFree(TTarvik16main& w)
    {
        EXPECT_FALSE(w.ApdComPort1->Open());
        for (const QString& lock : portLocks)
            EXPECT_FALSE(QFile::exists(lock)) << lock.toStdString();
        QSerialPort other;
        other.setPortName(pty.slavePath());
        EXPECT_TRUE(other.open(QIODevice::ReadWrite)) << other.errorString().toStdString();
    }

    Pty pty;
    QSet<QString> portLocks;
};

TEST_P(QuitSignalsTest, signalClosesTheWindowAsExitDoes)
{
    ASSERT_TRUE(pty.isValid());
    TTarvik16main& w = startMonitoring();
    ASSERT_TRUE(w.ApdComPort1->Open());
    w.resize(620, 430);
    // The width the window took (never less than its controls need, which
    // depends on the fonts).
    const QByteArray width = "Width=" + QByteArray::number(w.width()) + "\n";
    QuitSignals quitSignals(w);

    ::raise(GetParam());
    QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 10000);
    EXPECT_TRUE(boxes.boxes.empty());
    expectPortFree(w);
    const QByteArray saved = settingsOnDisk();
    EXPECT_TRUE(saved.startsWith("[Ports]\nCOM1="));
    EXPECT_TRUE(saved.contains("[Communications]\nBaud=9600\n"));
    EXPECT_TRUE(saved.contains(width)) << saved.toStdString();
    EXPECT_TRUE(saved.contains("[User Options]\nUser Trigger String=Q9XQZ de\n"));
}

// Nobody may be there to answer a box: after one failed save the window
// closes all the same, its port free, the unwritable path left as it was.
TEST_P(QuitSignalsTest, unwritableSettingsEndTheProgramAfterOneFailedSave)
{
    ASSERT_TRUE(pty.isValid());
    TTarvik16main& w = startMonitoring();
    QuitSignals quitSignals(w);
    ASSERT_TRUE(QFile::remove(settingsPath()));
    ASSERT_TRUE(QDir(configDir.path()).mkdir(QStringLiteral("Tarvik16.ini")));

    ::raise(GetParam());
    QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 10000);
    EXPECT_TRUE(boxes.boxes.empty());
    expectPortFree(w);
    EXPECT_TRUE(QFileInfo(settingsPath()).isDir());
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalsTest, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const auto& info) {
                             return std::string(info.param == SIGTERM  ? "SIGTERM"
                                                : info.param == SIGHUP ? "SIGHUP"
                                                                       : "SIGINT");
                         });

using QuitSignalsClose = QuitSignalsTest;

TEST_F(QuitSignalsClose, openDialogIsClosedFirstAndTheWindowAfterIt)
{
    TTarvik16main& w = start();
    w.show();
    QuitSignals quitSignals(w);
    QDialog dialog(&w);
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    // The window is not closed from inside the dialog's own loop.
    EXPECT_TRUE(w.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 10000);
    EXPECT_TRUE(settingsOnDisk().startsWith("[Communications]"));
}

TEST_F(QuitSignalsClose, applicationQuitRunsTheCloseSequence)
{
    ASSERT_TRUE(pty.isValid());
    TTarvik16main& w = startMonitoring();
    QuitSignals quitSignals(w);
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_FALSE(w.isVisible());
    expectPortFree(w);
    EXPECT_TRUE(settingsOnDisk().contains("[Communications]\nBaud=9600\n"));
}

TEST_F(QuitSignalsClose, handlersAreGivenBackWhenDone)
{
    struct sigaction before
    {
    };
    ::sigaction(SIGTERM, nullptr, &before);
    {
        TTarvik16main& w = start();
        QuitSignals quitSignals(w);
        struct sigaction during
        {
        };
        ::sigaction(SIGTERM, nullptr, &during);
        EXPECT_NE(during.sa_handler, before.sa_handler);
    }
    struct sigaction after
    {
    };
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// Whether the process has a handler of its own for the signal.
bool catches(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

TEST_F(QuitSignalsClose, theProgramEndsNormallyOnSigtermOrSigintAndSavesItsSettings)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        // (A size the window can take: it is never made smaller than shows
        // every control whole.)
        writeSettings("[Screen]\nHeight=560\nWidth=720\n; the operator's note\n");
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configDir.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(T16_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted(20000));
        QTRY_VERIFY_WITH_TIMEOUT(catches(program.processId(), signal), 20000);

        ::kill(pid_t(program.processId()), signal);
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        const QByteArray saved = settingsOnDisk();
        EXPECT_TRUE(saved.startsWith("[Screen]\nHeight=560\nWidth=720\n")) << saved.toStdString();
        EXPECT_TRUE(saved.contains("; the operator's note\n"));
        EXPECT_TRUE(saved.contains("[Communications]\nBaud=9600\nPort=1\n"));
        EXPECT_TRUE(saved.contains("User Trigger String=Q9XQZ de"));
    }
}

} // namespace
