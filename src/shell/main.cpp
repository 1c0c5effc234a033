// SPDX-License-Identifier: GPL-3.0-or-later
// Tarvik 16: a monitor for an amateur-radio DX cluster reached over telnet or through a TNC
// on a serial port.
#include "CommandLine.h"
#include "DemoTitle.h"
#include "ErrorBox.h"
#include "ProgramIcon.h"
#include "QuitSignals.h"
#include "SettingsLocation.h"
#include "Trvmain.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // The arguments are parsed before the application object is built, so help, version and a
    // wrong argument end the program without it.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine commandLine = CommandLine::parse(arguments);
    switch (commandLine.action()) {
    case CommandLine::Action::Help:
        std::fputs(qPrintable(CommandLine::usage()), stdout);
        return commandLine.exitCode();
    case CommandLine::Action::Version:
        std::fputs(qPrintable(CommandLine::versionText()), stdout);
        return commandLine.exitCode();
    case CommandLine::Action::Error:
        std::fprintf(stderr, "tarvik16: %s\n\n%s", qPrintable(commandLine.error()),
                     qPrintable(CommandLine::usage()));
        return commandLine.exitCode();
    case CommandLine::Action::Run:
        break;
    }
    // The settings file is chosen before the window is built, since the window loads its settings
    // from it at start.
    SettingsLocation::useFile(commandLine.configFile());

    Tarvik16Application app(argc, argv);
    app.setWindowIcon(QIcon(programIconPixmap()));

    TTarvik16main mainWindow;
    if (commandLine.demo())
        FollowDemoTitle(mainWindow);
    // The dialogs exist before the event loop runs, so no menu command can come ahead of them.
    mainWindow.CreateDialogs();
    mainWindow.show();
    // Declared after the window it refers to, it is destroyed first; the application object goes
    // last.
    QuitSignals quitSignals(mainWindow);
    return app.exec();
}
