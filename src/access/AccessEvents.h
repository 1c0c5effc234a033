// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way this program's own accessibility events leave it: to the
// assistive tools (when one is listening, Qt hands them on) and to a
// watcher, which tests install to see what a screen reader would be told.

#include <functional>

class QAccessibleEvent;
class QString;
class QWidget;

namespace AccessEvents {

void send(QAccessibleEvent& event);
// Whether anything takes the events: an assistive tool or a watcher. Work
// done only to describe a change can be left undone otherwise.
bool listening();

// Tells the operator `text` wherever the focus is ("3 lines copied"): a
// notification inside `source` comes into view, named by the text, and a
// screen reader speaks it.
void announce(QWidget* source, const QString& text);

using Watcher = std::function<void(QAccessibleEvent& event)>;
// An empty watcher removes the one installed.
void setWatcher(Watcher watcher);

} // namespace AccessEvents
