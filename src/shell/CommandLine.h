// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CommandLine: what the program's command line asks for. It knows the
// program's own options and the options the Qt application object takes for
// itself (-platform, -style, --reverse and the like, with one dash or two),
// so it can be read before the application object exists: --help and
// --version then print without a display, and a mistyped option stops the
// program with the usage instead of being ignored.
//
//   tarvik16 [--config FILE] [--demo] [Qt options]
//   tarvik16 --help | --version

#include <QString>
#include <QStringList>

class CommandLine
{
public:
    enum class Action {
        Run,     // start the program
        Help,    // print usage() to stdout, exit 0
        Version, // print versionText() to stdout, exit 0
        Error    // print error() and usage() to stderr, exit 2
    };

    // arguments[0] is the program's name, as in argv.
    static CommandLine parse(const QStringList& arguments);

    Action action() const { return m_action; }
    // The settings file given with --config, as given; empty when none.
    QString configFile() const { return m_configFile; }
    // --demo: the window says what to do first.
    bool demo() const { return m_demo; }
    // What was wrong, for Action::Error: "unknown option '--x'".
    QString error() const { return m_error; }

    static QString usage();
    static QString versionText();
    // The exit status that goes with the action.
    int exitCode() const;

private:
    Action m_action = Action::Run;
    QString m_configFile;
    bool m_demo = false;
    QString m_error;
};
