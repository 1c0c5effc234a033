// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "IniFile.h"

#include <optional>
#include <string>

// The message of the error a write throws, or nothing when it does not throw.
template <typename Write> std::optional<std::string> writeError(Write write)
{
    try {
        write();
    } catch (const EIniFileError& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

// The reason the error of a write gives, or nothing when it does not throw.
template <typename Write> std::optional<std::string> writeReason(Write write)
{
    try {
        write();
    } catch (const EIniFileError& e) {
        return e.reason().toStdString();
    }
    return std::nullopt;
}
