#pragma once
// The one way this program's own accessibility events leave it: to the
// assistive tools (when one is listening, Qt hands them on) and to a
// watcher, which tests install to see what a screen reader would be told.

#include <functional>

class QAccessibleEvent;

namespace AccessEvents {

void send(QAccessibleEvent& event);
// Whether anything takes the events: an assistive tool or a watcher. Work
// done only to describe a change can be left undone otherwise.
bool listening();

using Watcher = std::function<void(QAccessibleEvent& event)>;
// An empty watcher removes the one installed.
void setWatcher(Watcher watcher);

} // namespace AccessEvents
