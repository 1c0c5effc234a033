// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What assistive tools read of a checkable menu item (Growing Layout, Spot
// Log, Speak ...): a check box in the menu that says "checked" or "not
// checked". Read as a plain menu item, an unchecked one said nothing of its
// state, so the operator could not tell it from a command. The menus and
// their other items read as before: a popup menu of commands, separators
// and items that open a menu (the menu bar stays the toolkit's own).

namespace MenuItemAccessible {

// Installs the factory for the whole program; a second call does nothing.
void install();

} // namespace MenuItemAccessible
