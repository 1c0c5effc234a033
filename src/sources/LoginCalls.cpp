// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoginCalls.h"

#include "AsciiCase.h"

#include <QSet>

namespace LoginCalls {

// Hands out node log-in callsigns in two passes, so that no two claims get the same one, letter
// case aside. assign() first lets the earliest claim of each callsign keep it, then numbers the
// repeats from what baseCall() returns. baseCall() cuts only a dash followed by one or two digits;
// anything else, such as a leading dash, comes back whole.
QByteArray baseCall(const QByteArray& callsign)
{
    const qsizetype dash = callsign.lastIndexOf('-');
    if (dash <= 0)
        return callsign;
    const QByteArray ssid = callsign.mid(dash + 1);
    if (ssid.isEmpty() || ssid.size() > 2)
        return callsign;
    for (const char c : ssid)
        if (c < '0' || c > '9')
            return callsign;
    return callsign.left(dash);
}

QMap<std::uint16_t, std::optional<QByteArray>> assign(const QList<Claim>& claims)
{
    QMap<std::uint16_t, std::optional<QByteArray>> calls;
    QSet<QByteArray> taken; // folded
    QList<const Claim*> repeating;
    for (const Claim& claim : claims) {
        const QByteArray folded = AsciiCase::fold(claim.callsign);
        if (taken.contains(folded)) {
            repeating << &claim;
            continue;
        }
        taken.insert(folded);
        calls.insert(claim.comNumber, claim.callsign);
    }
    // Repeats wait until every kept callsign is in taken: with claims Q1OPR, Q1OPR and Q1OPR-1,
    // the second finds Q1OPR-1 used and gets Q1OPR-2.
    for (const Claim* claim : std::as_const(repeating)) {
        const QByteArray base = baseCall(claim->callsign);
        std::optional<QByteArray> chosen;
        for (int ssid = 1; ssid <= HighestSsid && !chosen; ++ssid) {
            const QByteArray candidate = base + '-' + QByteArray::number(ssid);
            if (!taken.contains(AsciiCase::fold(candidate)))
                chosen = candidate;
        }
        if (chosen)
            taken.insert(AsciiCase::fold(*chosen));
        calls.insert(claim->comNumber, chosen);
    }
    return calls;
}

} // namespace LoginCalls
