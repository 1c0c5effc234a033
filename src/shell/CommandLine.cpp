// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include <array>

namespace {

// The options the Qt application object takes out of the command line
// itself; the program leaves them to it.
constexpr std::array qtOptionsWithValue = {
    "platform",        "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
    "display",         "geometry",           "name",          "title",
    "style",           "stylesheet",
};
// Accepted only without "=": "-reverse" passes, "-reverse=1" ends as an unknown option.
constexpr std::array qtFlags = {
    "reverse", "nograb", "dograb", "sync", "widgetcount", "testability",
};

// Compares the whole name and its case, so neither "Style" nor "styl" matches "style".
bool isOneOf(const QString& name, const auto& table)
{
    for (const char* entry : table)
        if (name == QLatin1String(entry))
            return true;
    return false;
}

} // namespace

CommandLine CommandLine::parse(const QStringList& arguments)
{
    CommandLine result;
    // Each error returns at once, so the first mistake is the one reported.
    auto fail = [&result](const QString& message) {
        result.m_action = Action::Error;
        result.m_error = message;
        return result;
    };
    // Only noted here and applied after the loop, so a wrong option anywhere on the line still
    // gives an error, even next to --help.
    bool help = false;
    bool version = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-"))
            return fail(QStringLiteral("unexpected argument '%1'").arg(argument));
        // Qt's own options come with one dash or two; so do ours.
        QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        QString value;
        // Splits at the first equals sign only: "--config=a=b" gives the name "config" and the
        // value "a=b".
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        const bool hasValue = equals >= 0;
        if (hasValue) {
            value = name.mid(equals + 1);
            name.truncate(equals);
        }
        // Takes the value after "=" or else the next argument. Advancing i matters: in "--config
        // my.ini" the loop would otherwise meet "my.ini" again and refuse it as unexpected.
        auto takeValue = [&]() -> bool {
            if (hasValue)
                return true;
            if (i + 1 >= arguments.size())
                return false;
            value = arguments.at(++i);
            return true;
        };

        if (name == QLatin1String("help") || name == QLatin1String("h")) {
            help = true;
        } else if (name == QLatin1String("version")) {
            version = true;
        } else if (name == QLatin1String("config")) {
            // The test for an empty value catches "--config=", for which takeValue() succeeds. If
            // the option is repeated, the last file counts.
            if (!takeValue() || value.isEmpty())
                return fail(QStringLiteral("option '--config' needs a file name"));
            result.m_configFile = value;
        } else if (name == QLatin1String("demo") && !hasValue) {
            result.m_demo = true;
        } else if (isOneOf(name, qtOptionsWithValue)) {
            // The value is read only to step over it; without this, "Fusion" in "-style Fusion"
            // would be an unexpected argument.
            if (!takeValue())
                return fail(QStringLiteral("option '%1' needs a value").arg(argument));
        } else if ((isOneOf(name, qtFlags) && !hasValue) ||
                   name == QLatin1String("qmljsdebugger")) {
            // Qt's own, without a value (the QML debugger's comes after '=').
        } else {
            // Quotes the argument as typed, with its dashes and value. "--demo=1" ends here too,
            // since --demo takes no value.
            return fail(QStringLiteral("unknown option '%1'").arg(argument));
        }
    }
    // Help wins when both were given. With neither, the action stays Run, its initial value.
    if (help)
        result.m_action = Action::Help;
    else if (version)
        result.m_action = Action::Version;
    return result;
}

QString CommandLine::usage()
{
    return QStringLiteral(
        "Usage: tarvik16 [--config FILE] [Qt options]\n"
        "       tarvik16 --help | --version\n"
        "\n"
        "A monitor for an amateur-radio DX cluster node reached over the internet (telnet\n"
        "or plain TCP; add one with Settings, Network Node) or through a TNC on a serial\n"
        "port (Settings, Communications).\n"
        "\n"
        "Options:\n"
        "  --config FILE  read and write the settings in FILE instead of\n"
        "                 $XDG_CONFIG_HOME/Tarvik16.ini (~/.config/Tarvik16.ini)\n"
        "  --demo         say in the title what to do first (for the bundled demo)\n"
        "  -h, --help     print this help and exit\n"
        "  --version      print the version and exit\n"
        "\n"
        "Qt's own options work as well, for example -platform offscreen, -style Fusion,\n"
        "-reverse.\n");
}

QString CommandLine::versionText()
{
    // QStringLiteral needs a string literal, so the build must define TARVIK16_VERSION with its
    // quotes.
    return QStringLiteral("Tarvik 16 %1\n").arg(QStringLiteral(TARVIK16_VERSION));
}

int CommandLine::exitCode() const
{
    // Run gives 0 as well, so only a failed parse yields a status other than zero.
    return m_action == Action::Error ? 2 : 0;
}
