// SPDX-License-Identifier: GPL-3.0-or-later
#include "LogIndex.h"

#include "AsciiCase.h"

#include <map>

namespace {

// Answers, for a spot, whether its country, band or mode is still missing from the log, or else
// whether the call was worked. QSOs are gathered in Calls by call and DXCC number; replace() and
// append() put them into m_main and m_tail, and rebuild() then works out the bands and modes of
// each country. neededFor() only reads those results, so a change to either set must end in
// rebuild(). Countries are held as indexes into m_countryNames, which stay fixed until a new
// lookup is set.
constexpr std::uint32_t bandBit(Band band)
{
    // rebuild() sets bit 31 for a country worked at all, so the value of a real band must stay
    // below 31.
    return std::uint32_t(1) << unsigned(band);
}

constexpr std::uint8_t modeBit(ModeClass mode)
{
    return std::uint8_t(1u << unsigned(mode));
}

} // namespace

LogIndex::Calls::Group& LogIndex::Calls::group(Entry& entry, std::uint16_t dxcc)
{
    for (Group& g : entry.groups)
        if (g.dxcc == dxcc)
            return g;
    entry.groups.append(Group{dxcc, 0, 0, Unresolved});
    return entry.groups.back();
}

void LogIndex::Calls::add(const LogQso& qso)
{
    Entry& entry = m_calls[qso.call];
    entry.confirmed = entry.confirmed || qso.confirmed;
    Group& g = group(entry, qso.dxcc);
    if (qso.band != Band::Other)
        g.bands |= bandBit(qso.band);
    if (qso.mode != ModeClass::Other)
        g.modes |= modeBit(qso.mode);
    ++m_qsos;
}

// Countries are not copied: groups already here keep theirs, and new ones stay unresolved until
// the next rebuild() looks them up.
void LogIndex::Calls::merge(const Calls& other)
{
    for (auto it = other.m_calls.cbegin(); it != other.m_calls.cend(); ++it) {
        Entry& entry = m_calls[it.key()];
        entry.confirmed = entry.confirmed || it->confirmed;
        for (const Group& from : it->groups) {
            Group& g = group(entry, from.dxcc);
            g.bands |= from.bands;
            g.modes |= from.modes;
        }
    }
    m_qsos += other.m_qsos;
}

void LogIndex::replace(Calls&& calls, Calls&& tail)
{
    m_main = std::move(calls);
    m_tail = std::move(tail);
    rebuild();
}

void LogIndex::append(const Calls& calls, Calls&& tail)
{
    m_main.merge(calls);
    // The old tail is dropped, not merged, or a record in it that now comes in calls would count
    // twice.
    m_tail = std::move(tail);
    rebuild();
}

void LogIndex::setCountryLookup(CountryLookup lookup)
{
    m_lookup = std::move(lookup);
    // The stored indexes point into the names cleared below, so all of them are reset.
    for (Calls* calls : {&m_main, &m_tail})
        for (Calls::Entry& entry : calls->m_calls)
            for (Calls::Group& g : entry.groups)
                g.callCountry = Unresolved;
    m_countryIndex.clear();
    m_countryNames.clear();
    rebuild();
}

qsizetype LogIndex::callCount() const
{
    qsizetype count = m_main.callCount();
    // Calls in both sets count once: 10 in main and 2 in the tail, one of them shared, make 11.
    for (auto it = m_tail.m_calls.cbegin(); it != m_tail.m_calls.cend(); ++it)
        if (!m_main.m_calls.contains(it.key()))
            ++count;
    return count;
}

int LogIndex::countryIndex(const QString& name)
{
    if (name.isEmpty())
        return NoCountry;
    const auto it = m_countryIndex.constFind(name);
    if (it != m_countryIndex.cend())
        return *it;
    const int index = int(m_countryNames.size());
    m_countryNames.push_back(name);
    m_countryIndex.insert(name, index);
    return index;
}

void LogIndex::resolve(Calls& calls)
{
    for (auto it = calls.m_calls.begin(); it != calls.m_calls.end(); ++it) {
        int country = Unresolved;
        for (Calls::Group& g : it->groups) {
            if (g.callCountry != Unresolved)
                continue;
            // One lookup serves all the unresolved groups of a call.
            if (country == Unresolved)
                country = countryIndex(m_lookup(it.key()));
            g.callCountry = country;
        }
    }
}

void LogIndex::rebuild()
{
    m_countryMarks.clear();
    if (!m_lookup)
        return;
    resolve(m_main);
    resolve(m_tail);
    // Each DXCC number stands for the country most of its calls look up to
    // (the lowest index where two have as many: the one met first).
    std::map<std::uint16_t, std::map<int, int>> votes;
    for (const Calls* calls : {&m_main, &m_tail})
        for (const Calls::Entry& entry : calls->m_calls)
            for (const Calls::Group& g : entry.groups)
                if (g.dxcc != 0 && g.callCountry >= 0)
                    ++votes[g.dxcc][g.callCountry];
    QHash<std::uint16_t, int> dxccCountry;
    for (const auto& [dxcc, counts] : votes) {
        int best = NoCountry;
        int most = 0;
        for (const auto& [country, count] : counts) {
            if (count > most) {
                most = count;
                best = country;
            }
        }
        dxccCountry.insert(dxcc, best);
    }
    m_countryMarks.assign(m_countryNames.size(), Marks{});
    for (const Calls* calls : {&m_main, &m_tail}) {
        for (const Calls::Entry& entry : calls->m_calls) {
            for (const Calls::Group& g : entry.groups) {
                // A group with a number goes to the country voted for it, even where its own call
                // looks up to another: if 291 has 3 votes for country 0 and 1 for country 4, all
                // four mark country 0. Without a number the call's own country is used.
                const int country =
                    g.dxcc != 0 ? dxccCountry.value(g.dxcc, g.callCountry) : g.callCountry;
                if (country < 0)
                    continue;
                Marks& marks = m_countryMarks[size_t(country)];
                // A QSO of the country is marked even without band or mode.
                marks.bands |= g.bands | (std::uint32_t(1) << 31);
                marks.modes |= g.modes;
            }
        }
    }
}

// The first need that applies wins: country, band, mode, then the call itself. Band and mode are
// judged apart: with 20m CW and 40m SSB logged, a spot on 40m CW is neither a new band nor a new
// mode.
Needed LogIndex::neededFor(QByteArrayView call, Band band, Mode mode, const QString& country) const
{
    const QByteArray key = AsciiCase::fold(call);
    if (m_lookup) {
        const QString name = country.isEmpty() ? m_lookup(key) : country;
        if (!name.isEmpty()) {
            const int index = m_countryIndex.value(name, NoCountry);
            const Marks marks = index >= 0 && size_t(index) < m_countryMarks.size()
                                    ? m_countryMarks[size_t(index)]
                                    : Marks{};
            // Zero means no QSO with the country, since bit 31 marks even one without a band.
            if (marks.bands == 0)
                return Needed::NewCountry;
            if (band != Band::Other && !(marks.bands & bandBit(band)))
                return Needed::NewBand;
            const ModeClass modeClass = ModeClasses::of(mode);
            if (modeClass != ModeClass::Other && !(marks.modes & modeBit(modeClass)))
                return Needed::NewMode;
        }
    }
    bool worked = false;
    bool confirmed = false;
    for (const Calls* calls : {&m_main, &m_tail}) {
        const auto it = calls->m_calls.constFind(key);
        if (it != calls->m_calls.cend()) {
            worked = true;
            confirmed = confirmed || it->confirmed;
        }
    }
    if (!worked)
        return Needed::Nothing;
    return confirmed ? Needed::WorkedConfirmed : Needed::Worked;
}
