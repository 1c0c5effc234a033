#pragma once
// Tells assistive tools where the keyboard focus is after a command. A menu
// command that gives the focus back to the widget that had it before the
// menu opened changes nothing in the window's eyes, so no focus change is
// reported and a screen reader stays on the menu item; this reports it.

class QObject;
class QWidget;

namespace FocusReport {

// Reports the focus widget of the application as focused, at once.
void now();

// The same once the events waiting now are handled (the menu's own are).
// `context` ends the wait when it goes.
void afterCommand(QObject* context);

} // namespace FocusReport
