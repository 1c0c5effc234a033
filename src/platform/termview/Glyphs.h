// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the pane shows a byte. Printable ASCII and 160 to 255 are their Latin-1
// characters; the control bytes 1 to 31 and 127 are the pictures of the PC
// character set (☺ ☻ ♥ ... ⌂), so that a bell or a tab the node sends is seen
// as one character in one cell; 128 to 159 are the characters the Windows
// character set puts there (€ ‚ ƒ „ ...). Byte 0 is shown blank.

#include "CellBuffer.h"

#include <QChar>
#include <QString>
#include <cstdint>
#include <vector>

namespace TerminalGlyphs {

QChar glyph(std::uint8_t byte);
// A byte as text that is read or pasted elsewhere rather than seen: a tab
// a blank, the other control bytes nothing (a null QChar: a bell is no
// text), the rest their glyph.
QChar plainChar(std::uint8_t byte);
// Columns `first` to `last` of a row as such text, trailing blanks cut off;
// `columns` (where given) gets the column of each character.
QString plainRow(const CellBuffer& buffer, int row, int first = 0,
                 int last = CellBuffer::Columns - 1, std::vector<int>* columns = nullptr);

// One row as shown, trailing blanks cut off.
QString rowText(const CellBuffer& buffer, int row);
// The length of rowText(buffer, row).
int rowLength(const CellBuffer& buffer, int row);

} // namespace TerminalGlyphs
