// SPDX-License-Identifier: GPL-3.0-or-later
#include "StartedProgram.h"

#include "ComPort.h"

#include <QAction>
#include <QFile>
#include <stdexcept>

// Puts the settings file in place, then builds, shows and connects the window; the destructor
// takes the window down before the environment.
StartedProgram::StartedProgram(const QByteArray& settings)
{
    if (!config.isValid())
        throw std::runtime_error("no settings folder");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QFile file(config.filePath(QStringLiteral("Tarvik16.ini")));
    if (!file.open(QIODevice::WriteOnly) || file.write(settings) != settings.size())
        throw std::runtime_error("cannot write the settings file");
    // Closing flushes Qt's write buffer, so the whole text is in the file before the window is
    // built.
    file.close();
    window = std::make_unique<TTarvik16main>();
    window->CreateDialogs();
    window->show();
    window->Monitor1->trigger();
    if (!window->ApdComPort1->Open())
        throw std::runtime_error("the port did not open");
}

StartedProgram::~StartedProgram()
{
    window->hide();
    // Destroyed here, while the variable is set and the folder, a member, still exists.
    window.reset();
    qunsetenv("XDG_CONFIG_HOME");
}
