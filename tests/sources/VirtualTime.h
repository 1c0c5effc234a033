// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A clock and a scheduler for background sources that move only when the
// test says so: advance() runs what falls due, in order, each at its time.
#include "BackgroundSource.h"

#include <QTimeZone>
#include <map>

class VirtualTime
{
public:
    std::chrono::milliseconds now{0};

    BackgroundSource::Timing timing()
    {
        BackgroundSource::Timing t;
        t.clock = [this] { return now; };
        t.utcNow = [this] { return utcAt(now); };
        t.later = [this](std::chrono::milliseconds wait, std::function<void()> what) {
            m_due.emplace(now + wait, std::move(what));
        };
        return t;
    }

    static QDateTime utcAt(std::chrono::milliseconds at)
    {
        return QDateTime(QDate(2026, 12, 25), QTime(14, 0), Qt::UTC).addMSecs(at.count());
    }

    void advance(std::chrono::milliseconds by)
    {
        const auto until = now + by;
        while (!m_due.empty() && m_due.begin()->first <= until) {
            const auto first = m_due.begin();
            now = first->first;
            const auto what = first->second;
            m_due.erase(first);
            what();
        }
        now = until;
    }

private:
    std::multimap<std::chrono::milliseconds, std::function<void()>> m_due;
};
