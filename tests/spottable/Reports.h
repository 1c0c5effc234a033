// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reports as the tests write them: a spotter (a skimmer's ends "-#"), a
// frequency and a call, at a number of seconds after a fixed start.
#include "SpotReport.h"

#include <QDateTime>

namespace TestReports {

inline const QDateTime start = QDateTime(QDate(2026, 11, 28), QTime(12, 0), Qt::UTC);

inline QDateTime at(qint64 seconds)
{
    return start.addSecs(seconds);
}

inline SpotReport report(const char* spotter, double kHz, const char* call, qint64 seconds = 0,
                         std::uint16_t com = 5, const char* comment = "")
{
    SpotReport r;
    r.spot.spotter = spotter;
    r.spot.kHz = kHz;
    r.spot.frequency = QByteArray::number(kHz, 'f', 1);
    r.spot.call = call;
    r.spot.comment = comment;
    r.spot.band = BandPlan::bandOf(kHz);
    r.spot.mode = BandPlan::modeInComment(r.spot.comment).value_or(BandPlan::modeAt(kHz));
    r.comNumber = com;
    r.received = at(seconds);
    return r;
}

} // namespace TestReports
