// SPDX-License-Identifier: GPL-3.0-or-later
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
// When the menu bar still holds the keyboard then (a command chosen by its
// Alt key leaves it in keyboard mode, so the next keys would go to the menu
// and not to the pane), or nothing has the focus, `home` gets the focus.
// When Alt is still down (the command was chosen by its letter), the same
// is done again once Alt comes up, as the menu bar may take the keyboard
// then; a key other than Alt pressed before that (the next command's letter)
// ends the wait, so the menu that key opens stays open. `home` ends the wait
// when it goes.
void afterCommand(QWidget* home);

} // namespace FocusReport
