// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The data roles of the spot table's rows, beside the display text of each
// column: what other views (the band map, speech) read of a row without
// parsing its texts. Every column's index answers them alike.

#include <Qt>

namespace SpotRowRoles {
enum : int {
    KHz = Qt::UserRole + 1, // double: the median frequency of the reports
    Call,                   // QString
    Band,                   // int: the Band
    Mode,                   // int: the Mode
    Grade,                  // int: the SpotGrade
    Skimmers,               // int: distinct skimmers that reported it
    Spotters,               // int: distinct spotters, skimmers included
    LastHeard,              // QDateTime (UTC) of the last report
    AgeMinutes,             // int: minutes since the last report
    Needed,                 // int: the Needed (Nothing without a station log)
    Country,                // QString, empty when not known
    Why,                    // QString: why it has its grade, and why it is shown or hidden
    Hidden,                 // bool: the band and mode filter holds it back
    LikelyCall,             // QString: for a busted row, the call it probably is
};
} // namespace SpotRowRoles
