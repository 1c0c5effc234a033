// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program as the operator starts it for the benchmarks: its settings
// file written first (in a folder of its own, found through
// XDG_CONFIG_HOME), the main window offscreen, Monitor switched on and the
// Monitor port open.

#include "Trvmain.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <memory>

struct StartedProgram
{
    QTemporaryDir config;
    std::unique_ptr<TTarvik16main> window;

    // Throws std::runtime_error where the file cannot be written or the
    // port does not open.
    explicit StartedProgram(const QByteArray& settings);
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;
};
