// SPDX-License-Identifier: GPL-3.0-or-later
#include "ErrorSink.h"

#include <QtGlobal>

#include <stdexcept>

// Delivers errors to a sink or the log; runGuarded() sends both catch branches through
// reportError(), using a runtime_error for anything not derived from std::exception, which the
// sink requires.
void reportError(const ErrorSink& sink, const std::exception& error)
{
    if (sink)
        sink(error);
    else
        qWarning("%s", error.what());
}

void runGuarded(const ErrorSink& sink, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        reportError(sink, error);
    } catch (...) {
        reportError(sink, std::runtime_error("Unknown error"));
    }
}
