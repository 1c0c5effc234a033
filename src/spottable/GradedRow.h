// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A row of the spot table as the alerts and speech hear of it when its grade
// or what it is needed for changes: a value, read when the change was made.

#include "BandPlan.h"
#include "Needed.h"
#include "SpotGrade.h"

#include <QByteArray>
#include <QString>

struct GradedRow
{
    QByteArray call;
    Band band = Band::Other;
    Mode mode = Mode::Other;
    double kHz = 0; // the median of its reports
    SpotGrade grade = SpotGrade::Unknown;
    Needed needed = Needed::Nothing;
    QString country;       // empty when not known
    QByteArray likelyCall; // for a busted row, the call it probably is
    bool firstValid = false; // this change made the row valid for the first time
};
