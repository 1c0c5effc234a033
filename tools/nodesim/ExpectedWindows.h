// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window lines the sample session (sample-session.txt) must leave, worked
// out by hand from the rules and the session line by line: which marker each
// line holds first, where the cut starts, what the trim leaves, which lines
// repeat. The default trigger "Q9XQZ de" occurs nowhere in the session.
//
// Not selected: the connect and greeting lines, "Cluster: ...", the prompts
// "Q1OPR de Q9DXC-1 ...", "sh/dx 5" and its five output lines (no marker).
// The repeated spot of Q1ABC on 14025.0 is refused by the DX window.

#include <QStringList>

namespace SampleSession {

inline QStringList expectedDxWindow()
{
    return {
        QStringLiteral("DX Window"),
        QStringLiteral("DX de Q1ABC:     14025.0  Q2XYZ        up 2                1234Z"),
        QStringLiteral("DX de Q3KLM:      7012.5  Q4FGH        559 nice signal     1236Z"),
        QStringLiteral("DX de Q5RST-@:   21074.0  Q6UVW        FT8 -12dB           1237Z"),
        // After a bare carriage return; the trailing "Q" belongs to the line.
        QStringLiteral("DX de Q2XYZ:     28480.0  Q8AAA        SSB 59 JN58          1238Z Q"),
        QStringLiteral("DX de Q4FGH:     50313.0  Q5BBB        FT8 tnx qso          1240Z"),
        QStringLiteral("DX de Q6CCC:      3573.0  Q7DDD        FT8                  1241Z"),
        QStringLiteral("DX de Q3KLM:     18075.0  Q9FFF        CW 20wpm             1243Z"),
    };
}

inline QStringList expectedAnnouncementWindow()
{
    return {
        QStringLiteral("Announcement Window"),
        // "To " stays in front of the marker's position.
        QStringLiteral("ALL de Q7ZZZ: Contest starts at 1500Z, please keep 14.080 clear"),
        QStringLiteral("LOCAL de Q9DXC: Node restarts at 1600Z for an update"),
        // Talk: 6 characters before the marker, so the cut starts with the
        // line end, which the trim removes.
        QStringLiteral("Q1ABC says: anyone hearing Q4FGH on 40m?"),
        QStringLiteral("Q3KLM shouts: qrt for dinner, 73 all"),
        QStringLiteral("WWV de Q0WWV <12Z> :   SFI=152, A=8, K=2, No Storms -> No Storms"),
        // "The DX window" is no "DX de".
        QStringLiteral("ALL de Q8EEE: The DX window is open on 10m to the south"),
        // The tab inside stays; the bell at the end goes in the trim.
        QStringLiteral("Q7ZZZ says: \tsee you in the contest"),
        QStringLiteral("WWV de Q0WWV <15Z> :   SFI=150, A=10, K=3, Minor w/G1 -> No Storms"),
    };
}

} // namespace SampleSession
