// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tool tips of an item view shown as plain text, whatever the text holds. A
// tool tip is taken for rich text when it looks like it, and rich text may
// name an image file to read: a line from a node ("<img src=...>") would
// then be shown as markup, or read a device until memory runs out. The
// view's model gives its tool tips as plain text; this shows them so.

class QAbstractItemView;

namespace PlainToolTips {

// Installed on the view's viewport; it lives as long as the view.
void install(QAbstractItemView* view);

} // namespace PlainToolTips
