// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Wanted stations. A pattern is a call with '*' (any run of characters,
// none included) and '?' (one character) as wild cards, compared without
// regard to case: "Q9XYZ" is that call, "Q9*" every call beginning with Q9,
// "*/P" every portable station. A wanted country is a country's name or its
// main prefix as the country file gives them ("Kingdom of Q9", "Q9").
//
// AlertThrottle says when an alert for a call on a band may be notified: at
// most once in ten minutes.

#include "BandPlan.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <map>
#include <utility>

struct Country;

namespace Wildcard {
bool matches(QByteArrayView pattern, QByteArrayView text);
} // namespace Wildcard

class WantedList
{
public:
    void setCalls(const QStringList& patterns);
    void setCountries(const QStringList& countries);
    QStringList calls() const { return m_calls; }
    QStringList countries() const { return m_countries; }
    bool isEmpty() const { return m_calls.isEmpty() && m_countries.isEmpty(); }

    // Whether the call is wanted, by itself or by its country (null when the
    // country is not known).
    bool wants(QByteArrayView call, const Country* country) const;

private:
    QStringList m_calls;
    QList<QByteArray> m_callPatterns; // in capitals
    QStringList m_countries;
};

class AlertThrottle
{
public:
    static constexpr qint64 QuietSeconds = 600;

    // True when no alert for this call on this band was let through in the
    // ten minutes before now; a true answer counts as letting it through.
    bool letThrough(const QByteArray& call, Band band, const QDateTime& now);

private:
    std::map<std::pair<QByteArray, Band>, QDateTime> m_last;
};
