// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: what each form of it asks for, and what the real program
// prints and returns for it.
#include "CommandLine.h"
#include "MainWindowFixture.h"
#include "QtPrinters.h"
#include "SettingsLocation.h"

#include "ComPort.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>

namespace {

using Action = CommandLine::Action;

// One command line and all that parse() has to make of it. The fields are filled by position in
// the table, so a new one has to go into every row or at the end.
struct ParseCase
{
    const char* name;
    QStringList arguments; // after the program's name
    Action action;
    QString configFile;
    bool demo;
    // Compared as a whole, unlike the parts used for the program's output. Empty for every row
    // that is no error.
    QString error;
};

class CommandLineParse : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(CommandLineParse, givesTheActionAndTheValues)
{
    const ParseCase& c = GetParam();
    // parse() expects the program's name first, as in argv. Without it the first argument of the
    // row would be taken for the name.
    const CommandLine line = CommandLine::parse(QStringList{"tarvik16"} + c.arguments);
    EXPECT_EQ(line.action(), c.action);
    // Compared for errors as well: "unknownAfterGoodOnes" still has to report a.ini, which was
    // read before the bad option.
    EXPECT_EQ(line.configFile(), c.configFile);
    EXPECT_EQ(line.demo(), c.demo);
    EXPECT_EQ(line.error(), c.error);
    // Only an error gives 2; help, version and a normal run all give 0.
    EXPECT_EQ(line.exitCode(), c.action == Action::Error ? 2 : 0);
}

// The order does not matter between --help and --version, but with --config the last one counts:
// a.ini, then b.ini, gives b.ini. Options are not completed, so "--versio" is unknown. Qt's own
// options pass with one dash or two, and those that need a value take the next argument with them:
// in "-stylesheet --help" the second word is a value and the program runs.
const ParseCase parseCases[] = {
    {"nothing", {}, Action::Run, {}, false, {}},
    {"help", {"--help"}, Action::Help, {}, false, {}},
    {"shortHelp", {"-h"}, Action::Help, {}, false, {}},
    {"version", {"--version"}, Action::Version, {}, false, {}},
    {"helpWinsOverVersion", {"--version", "--help"}, Action::Help, {}, false, {}},
    {"configWithSeparateValue",
     {"--config", "/tmp/second.ini"},
     Action::Run,
     "/tmp/second.ini",
     false,
     {}},
    {"configWithEquals", {"--config=radio2.ini"}, Action::Run, "radio2.ini", false, {}},
    {"lastConfigCounts",
     {"--config", "a.ini", "--config", "b.ini"},
     Action::Run,
     "b.ini",
     false,
     {}},
    {"configWithoutValue",
     {"--config"},
     Action::Error,
     {},
     false,
     "option '--config' needs a file name"},
    {"configWithEmptyValue",
     {"--config="},
     Action::Error,
     {},
     false,
     "option '--config' needs a file name"},
    {"demo", {"--demo"}, Action::Run, {}, true, {}},
    {"unknownLongOption", {"--colour"}, Action::Error, {}, false, "unknown option '--colour'"},
    {"unknownShortOption", {"-x"}, Action::Error, {}, false, "unknown option '-x'"},
    {"unknownAfterGoodOnes",
     {"--config", "a.ini", "--versio"},
     Action::Error,
     "a.ini",
     false,
     "unknown option '--versio'"},
    {"valueOnAFlag", {"--demo=yes"}, Action::Error, {}, false, "unknown option '--demo=yes'"},
    {"strayArgument", {"radio.ini"}, Action::Error, {}, false, "unexpected argument 'radio.ini'"},
    {"qtPlatformWithOneDash", {"-platform", "offscreen"}, Action::Run, {}, false, {}},
    {"qtPlatformWithTwoDashes", {"--platform", "offscreen", "--demo"}, Action::Run, {}, true, {}},
    {"qtStyleWithEquals", {"-style=Fusion", "--config", "x.ini"}, Action::Run, "x.ini", false, {}},
    {"qtFlags", {"-reverse", "--nograb", "-qmljsdebugger=port:1234"}, Action::Run, {}, false, {}},
    // A Qt option's value is not read as an option of the program's own.
    {"qtValueLooksLikeOption", {"-stylesheet", "--help"}, Action::Run, {}, false, {}},
    {"qtOptionWithoutValue",
     {"-platform"},
     Action::Error,
     {},
     false,
     "option '-platform' needs a value"},
};

// gtest builds the test names from these, so a row's name must be unique and have only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, CommandLineParse, ::testing::ValuesIn(parseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The program as the operator starts it.
struct RunResult
{
    // Stays -1 when the program did not start or did not end in time, which neither 0 nor 2 can be
    // mistaken for.
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the built program in a process of its own and waits for its end, so the tests see what a
// shell would: exit code, standard output and standard error, kept apart. A program that hangs is
// stopped after 60 seconds and gives the default RunResult.
RunResult runProgram(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A test run often sets this to "offscreen", and the program would inherit it and could open a
    // window without a display. With the display variables gone too, help and version have to work
    // with no window system at all.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TARVIK16_PROGRAM), arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        // kill() only asks for the end. This waits for it, so the QProcess is not destroyed while
        // its process still runs.
        process.waitForFinished();
        return {};
    }
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// --help and --version need no display: they print before any window.
TEST(CommandLineProgram, helpPrintsTheUsageAndExitsWithoutADisplay)
{
    const RunResult r = runProgram({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith("Usage: tarvik16 [--config FILE]")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("--version")) << r.out.toStdString();
    // A new user learns from it that a node on the internet needs no TNC.
    EXPECT_TRUE(r.out.contains("telnet")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Settings, Network Node")) << r.out.toStdString();
    // Help that was asked for is output, not an error: nothing may go to standard error, in
    // contrast to the unknown option below.
    EXPECT_EQ(r.err, "");
}

TEST(CommandLineProgram, versionPrintsTheProgramAndVersionAndExits)
{
    const RunResult r = runProgram({"--version"});
    EXPECT_EQ(r.exitCode, 0);
    // The whole output is compared, so a further line, for instance a warning printed to standard
    // output, would fail.
    EXPECT_EQ(r.out, QStringLiteral("Tarvik 16 %1\n").arg(QStringLiteral(TARVIK16_VERSION)));
}

TEST(CommandLineProgram, unknownOptionIsAnErrorWithTheUsageOnStderr)
{
    const RunResult r = runProgram({"--verbose"});
    EXPECT_EQ(r.exitCode, 2);
    // The usage goes to standard error here, so a script reading the output gets nothing it could
    // take for a result.
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.startsWith("tarvik16: unknown option '--verbose'\n")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Usage: tarvik16")) << r.err.toStdString();
}

// Qt takes its own options: a platform that does not exist stops the
// program in Qt's start-up, naming it.
TEST(CommandLineProgram, qtOptionsReachQt)
{
    const RunResult r = runProgram({"-platform", "nosuchplatform"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("nosuchplatform")) << r.err.toStdString();
    // These words come from the program's own parser. Finding them would mean the option was
    // stopped there and never reached Qt.
    EXPECT_FALSE(r.err.contains("unknown option")) << r.err.toStdString();
}

// --config: the settings are read from and written to the named file; the
// usual file is not touched.
class ConfigFileTest : public MainWindowTest
{
protected:
    // The chosen file is not held by the fixture, so it would stay in force for the next test in
    // this process. It is given up only after the base class has finished its own clean-up.
    void TearDown() override
    {
        MainWindowTest::TearDown();
        SettingsLocation::useFile({});
    }
};

TEST_F(ConfigFileTest, namedFileIsReadAndWrittenAndTheUsualOneLeftAlone)
{
    const QString second = configDir.filePath(QStringLiteral("radio2/second.ini"));
    ASSERT_TRUE(QDir().mkpath(configDir.filePath(QStringLiteral("radio2"))));
    {
        // The inner block closes the file before the program starts, so the text is on disk and
        // not in a buffer when it is read.
        QFile file(second);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Communications]\r\nPort=7\r\nBaud=1200\r\n");
    }
    // The usual file names another port, so COM7 in the window can only have come from the chosen
    // file.
    writeSettings("[Communications]\r\nPort=2\r\n");
    const QByteArray usualBefore = settingsOnDisk();

    // Has to come before start(), where the window reads its settings.
    SettingsLocation::useFile(second);
    TTarvik16main& w = start();
    EXPECT_EQ(w.COMLabel->text(), "COM7");
    EXPECT_EQ(w.BaudLabel->text(), "1200");
    // A third value, neither 7 nor 2, so that finding it in the file proves a write on closing and
    // not what was there before.
    w.ApdComPort1->SetComNumber(9);
    w.close();

    QFile file(second);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_TRUE(written.contains("Port=9\r\n")) << written.toStdString();
    // This section was not in the file the test made, so it shows that the program wrote its other
    // settings there too.
    EXPECT_TRUE(written.contains("[User Options]")) << written.toStdString();
    EXPECT_EQ(settingsOnDisk(), usualBefore);
}

TEST_F(ConfigFileTest, failedWriteNamesTheChosenFile)
{
    // A folder where the file should be: the write is refused.
    const QString blocked = configDir.filePath(QStringLiteral("station.ini"));
    // The folder bears the name of the file. Opening a folder for writing fails, so the write is
    // refused without any change of permissions.
    ASSERT_TRUE(QDir().mkpath(blocked));
    SettingsLocation::useFile(blocked);
    TTarvik16main& w = start();
    w.close();
    // An ASSERT, because front() on an empty list is undefined. It also says that one failed write
    // brings one message, not several.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // Only the first line of the message is compared. It gives the file's name without its folder,
    // and what follows is left open.
    EXPECT_EQ(boxes.boxes.front().text.section(QLatin1Char('\n'), 0, 0),
              "Unable to write to station.ini.");
}

} // namespace
