// SPDX-License-Identifier: GPL-3.0-or-later
#include "Alerts.h"

#include "AsciiCase.h"
#include "CountryFile.h"

#include <algorithm>

using AsciiCase::upper;

namespace Wildcard {

// Iterative match with one back-tracking point, the last '*' seen: linear
// in practice and never recursive, whatever the pattern.
bool matches(QByteArrayView pattern, QByteArrayView text)
{
    qsizetype p = 0;
    qsizetype t = 0;
    qsizetype starP = -1;
    qsizetype starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || upper(pattern[p]) == upper(text[t]))) {
            ++p;
            ++t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // The text is used up; stars left over match nothing, so "Q9*" accepts "Q9".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace Wildcard

void WantedList::setCalls(const QStringList& patterns)
{
    m_calls.clear();
    m_callPatterns.clear();
    for (const QString& pattern : patterns) {
        // Folded before the duplicate test, so "q9*" after "Q9*" is dropped.
        const QString p = AsciiCase::fold(pattern.trimmed());
        if (p.isEmpty() || m_calls.contains(p))
            continue;
        m_calls << p;
        m_callPatterns << p.toLatin1();
    }
}

void WantedList::setCountries(const QStringList& countries)
{
    m_countries.clear();
    for (const QString& country : countries) {
        const QString c = country.trimmed();
        const bool known = std::any_of(m_countries.cbegin(), m_countries.cend(), [&c](const QString& k) {
            return AsciiCase::sameIgnoringCase(k, c);
        });
        // The first spelling given is kept as typed; a later one differing only in case is
        // dropped.
        if (!c.isEmpty() && !known)
            m_countries << c;
    }
}

bool WantedList::wants(QByteArrayView call, const Country* country) const
{
    for (const QByteArray& pattern : m_callPatterns) {
        if (Wildcard::matches(pattern, call))
            return true;
    }
    // With no country known, only the call patterns decide.
    if (country) {
        for (const QString& wanted : m_countries) {
            if (AsciiCase::sameIgnoringCase(wanted, country->name) ||
                AsciiCase::sameIgnoringCase(wanted, country->prefix))
                return true;
        }
    }
    return false;
}

bool AlertThrottle::letThrough(const QByteArray& call, Band band, const QDateTime& now)
{
    // Old entries go, so that a long session does not pile them up.
    for (auto it = m_last.begin(); it != m_last.end();) {
        // An entry exactly 600 seconds old goes too. What remains after this loop is still within
        // its quiet time, so finding the key below is enough to refuse.
        if (it->second.secsTo(now) >= QuietSeconds)
            it = m_last.erase(it);
        else
            ++it;
    }
    const auto key = std::make_pair(AsciiCase::fold(call), band);
    if (m_last.contains(key))
        return false;
    // Only an alert let through sets the time: after one at 0 seconds, a refusal at 300 does not
    // prolong the wait, and one at 600 passes.
    m_last.emplace(key, now);
    return true;
}
