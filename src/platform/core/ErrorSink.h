// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where an error goes that a component cannot hand back to a caller: one
// raised by an event handler the component runs (a port event, a key of the
// pane). The owner of the component hands it the sink; the program's window
// hands the error box, a test a recorder. Without a sink the error is logged.

#include <exception>
#include <functional>

using ErrorSink = std::function<void(const std::exception& error)>;

// Gives the error to the sink, or logs it when there is none.
void reportError(const ErrorSink& sink, const std::exception& error);

// Runs a handler; an exception it raises goes to the sink and stops there.
void runGuarded(const ErrorSink& sink, const std::function<void()>& handler);
