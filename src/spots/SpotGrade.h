// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How far a merged spot is trusted, worked out from its reports:
//  V valid: at least 3 distinct skimmers, or a human spot and at least one
//    skimmer;
//  B busted: the call is one character off the call of a much better heard
//    row on the same band and nearly the same frequency;
//  Q moved: the call is valid elsewhere on the band in the last 10 minutes,
//    and this frequency has fewer than 3 skimmers yet;
//  ? everything else.

#include <QString>

enum class SpotGrade { Unknown, Valid, Busted, Moved };

inline QString gradeLetter(SpotGrade grade)
{
    switch (grade) {
    case SpotGrade::Valid: return QStringLiteral("V");
    case SpotGrade::Busted: return QStringLiteral("B");
    case SpotGrade::Moved: return QStringLiteral("Q");
    case SpotGrade::Unknown: break;
    }
    return QStringLiteral("?");
}

// The grade as a screen reader says it ("valid").
inline QString gradeWord(SpotGrade grade)
{
    switch (grade) {
    case SpotGrade::Valid: return QStringLiteral("valid");
    case SpotGrade::Busted: return QStringLiteral("busted");
    case SpotGrade::Moved: return QStringLiteral("moved");
    case SpotGrade::Unknown: break;
    }
    return QStringLiteral("not yet graded");
}
