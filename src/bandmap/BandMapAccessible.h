// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader finds in a band map: a list named after the band
// ("Band Map 20m") whose items are its spots in frequency order, each named
// as it is spoken ("14.025.1, Q9XYZ, valid, 5 skimmers, 2 minutes, new
// band"), the one under the keyboard focused and selected.

class BandMapView;
class QAccessibleInterface;

namespace BandMapAccessible {

// Installs the list's factory for the whole program; a second call does
// nothing.
void install();
// A new item for the spot at index (the view registers and keeps it).
QAccessibleInterface* newItem(const BandMapView* view, int index);

} // namespace BandMapAccessible
