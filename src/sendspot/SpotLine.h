// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The line that announces a spot to a cluster node: "DX <kHz> <call>
// <comment>" and a carriage return, the frequency with one decimal
// ("DX 14025.1 Q9XYZ up 2"). Nothing questionable goes out: the call must be
// a call as the spot reader takes one, the comment printable ASCII (a tab,
// a line break or any other control character could end the line early or
// start a command of its own on the node), and the whole line no longer
// than a node takes on one line. A line that cannot be sent carries the
// reason, in words for the operator, and no bytes.

#include <QByteArray>
#include <QString>

namespace SpotLine {

// What a node takes on one line, the carriage return not counted.
inline constexpr qsizetype MaxLength = 80;
// The frequencies a spot can have (the spot reader's lowest, and far above
// any amateur band).
inline constexpr double MinKHz = 100.0;
inline constexpr double MaxKHz = 300'000'000.0;

struct Line
{
    QByteArray bytes; // the line with its CR; empty when refused
    QString refusal;  // why it is not sent; empty when it can be
    bool ok() const { return refusal.isEmpty(); }
    // What the operator is shown of it: the line without its CR.
    QString text() const;
};

// The line for a spot; blanks around the call and the comment do not count.
Line make(double kHz, const QString& call, const QString& comment);

// The frequency as the line has it: one decimal, a point ("14025.1").
QString kHzText(double kHz);

} // namespace SpotLine
