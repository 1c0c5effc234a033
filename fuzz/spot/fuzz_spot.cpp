// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the spot reader, with the country file reader and the
// wild-card match beside it. The first byte chooses:
//  - even: the rest is a DX line. When it reads as a spot, checked: the line
//    starts with "DX de " once blanks are off; each field is a piece of the
//    line (time and locator up to case); the frequency is digits with at
//    most three decimals and at least 100 kHz; the call is a call in
//    capitals; the band is the frequency's; blanks around the line change
//    nothing, and a second reading gives the same spot. The call, as a
//    pattern, matches itself, and is looked up in a small country file.
//  - odd: the rest is a country file; a few calls are looked up in it.
#include "Alerts.h"
#include "CountryFile.h"
#include "Spot.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool containsNoCase(const QByteArray& line, const QByteArray& piece)
{
    return piece.isEmpty() || line.toUpper().contains(piece.toUpper());
}

const CountryFile& smallFile()
{
    static const CountryFile file = [] {
        CountryFile f;
        f.load("Kingdom of Q9: 14: 28: EU: 50.0: -10.0: -1.0: Q9:\n Q9,Q8(15)[29],=Q9ZZZ;\n"
               "Republic of Q1: 5: 8: NA: 40.0: 75.0: 5.0: Q1:\n Q1,=Q9ABC;\n");
        return f;
    }();
    return file;
}

void spotLine(const QByteArray& line)
{
    const std::optional<Spot> spot = SpotReader::read(line);
    if (!spot)
        return;
    check(line.trimmed().startsWith("DX de "));
    check(!spot->spotter.isEmpty() && line.contains(spot->spotter + ':'));
    check(line.contains(spot->frequency));
    int dot = 0;
    qsizetype decimals = 0;
    for (char c : spot->frequency) {
        check((c >= '0' && c <= '9') || c == '.');
        if (c == '.')
            ++dot;
        else if (dot)
            ++decimals;
    }
    check(dot <= 1 && decimals <= 3 && spot->kHz >= 100.0);
    check(SpotReader::isCall(spot->call) && spot->call == spot->call.toUpper());
    check(containsNoCase(line, spot->call));
    check(line.contains(spot->comment));
    check(spot->time.isEmpty() || (spot->time.size() == 5 && spot->time.endsWith('Z')));
    check(containsNoCase(line, spot->time) && containsNoCase(line, spot->locator));
    check(spot->locator.isEmpty() || !spot->time.isEmpty());
    check(spot->band == BandPlan::bandOf(spot->kHz));
    check(SpotReader::read(line) == spot);
    check(SpotReader::read("  " + line + " \t") == spot);
    check(Wildcard::matches(spot->call, spot->call));
    check(Wildcard::matches("*", spot->call));
    smallFile().lookup(spot->call);
}

void countryFile(const QByteArray& text)
{
    CountryFile file;
    file.load(text);
    for (const char* call : {"Q9XYZ", "Q9/Q1ABC/P", "Q1ABC/Q9", "Q1ABC/MM", "A", "/", "//P"}) {
        if (const auto c = file.lookup(call))
            check(!c->name.isEmpty() && !c->prefix.isEmpty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (data[0] % 2 == 0)
        spotLine(rest);
    else
        countryFile(rest);
    return 0;
}
