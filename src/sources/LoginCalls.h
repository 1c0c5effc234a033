// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The callsigns the program's node sessions log in with. The cluster network
// drops a call connected twice, so two human-node sessions never log in with
// the same one:
//
//  - claims come in order of precedence (the Monitor port's node first);
//    each keeps the callsign as given where no claim before it took the same
//    one (case aside);
//  - a claim that would repeat a callsign gets the next SSID free among all
//    the callsigns kept or given so far: CALL-1, CALL-2 ... CALL-15 (an SSID
//    of its own, "CALL-3", is replaced: CALL-1 ...);
//  - with all fifteen taken it gets none (nullopt): it must not log in;
//  - skimmer feeds are not claims: they keep the callsign as given.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <cstdint>
#include <optional>

namespace LoginCalls {

constexpr int HighestSsid = 15;

struct Claim
{
    std::uint16_t comNumber = 0;
    QByteArray callsign;
};

// The callsign of each claim, by COM number.
QMap<std::uint16_t, std::optional<QByteArray>> assign(const QList<Claim>& claims);

// The callsign without its SSID ("Q1OPR-2" gives "Q1OPR").
QByteArray baseCall(const QByteArray& callsign);

} // namespace LoginCalls
