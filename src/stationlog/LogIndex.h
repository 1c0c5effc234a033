// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// LogIndex: what the station's log holds, kept as the needed rules ask for
// it (not QSO by QSO): per call, whether a QSO of it is confirmed and, per
// DXCC number the log gave it, the bands and mode classes worked; per
// country, the bands and mode classes worked.
//
// The country of a QSO is the one of its DXCC number where the log gives
// one, else the one the country lookup gives for its call. The country file
// has no DXCC numbers: a number stands for the country most of the log's
// calls with that number look up to. Without a lookup no QSO has a country,
// and only the rules of the call apply.
//
// neededFor, the most wanted first:
//   new country  the spot's country is in no QSO;
//   new band     the country never on the spot's band;
//   new mode     the country never in the spot's mode class (CW, phone,
//                digital);
//   worked       the call is in the log, no QSO of it confirmed;
//   worked, confirmed;
//   nothing new.
// A spot on no band, or of no known mode, has no new band or new mode.

#include "AdifReader.h"
#include "Needed.h"

#include <QHash>
#include <QVarLengthArray>
#include <functional>
#include <vector>

class LogIndex
{
public:
    // The country of a call (its name), empty where none is known.
    using CountryLookup = std::function<QString(QByteArrayView call)>;

    // The calls of a log part: what one read of the file gives, merged into
    // the index by the window's thread.
    class Calls
    {
    public:
        void add(const LogQso& qso);
        void merge(const Calls& other);
        qsizetype qsoCount() const { return m_qsos; }
        qsizetype callCount() const { return m_calls.size(); }

    private:
        friend class LogIndex;
        struct Group
        {
            std::uint16_t dxcc = 0;
            std::uint8_t modes = 0;
            std::uint32_t bands = 0;
            int callCountry = Unresolved; // country of the call, an index
        };
        struct Entry
        {
            bool confirmed = false;
            QVarLengthArray<Group, 1> groups;
        };
        Group& group(Entry& entry, std::uint16_t dxcc);

        QHash<QByteArray, Entry> m_calls;
        qsizetype m_qsos = 0;
    };
    static constexpr int Unresolved = -2;
    static constexpr int NoCountry = -1;

    // Replaces the records (the file read whole) or adds to them (records
    // appended); tail: the last record of the file, without <EOR> yet, in
    // place of the one before.
    void replace(Calls&& calls, Calls&& tail);
    void append(const Calls& calls, Calls&& tail);

    // The lookup answers for the calls of the log from now on; every call's
    // country is looked up again.
    void setCountryLookup(CountryLookup lookup);
    bool hasCountries() const { return bool(m_lookup); }

    qsizetype qsoCount() const { return m_main.qsoCount() + m_tail.qsoCount(); }
    qsizetype callCount() const;

    // country: the spot's country; empty: the lookup's for the call.
    Needed neededFor(QByteArrayView call, Band band, Mode mode, const QString& country) const;

private:
    struct Marks
    {
        std::uint32_t bands = 0;
        std::uint8_t modes = 0;
    };
    void resolve(Calls& calls);
    void rebuild();
    int countryIndex(const QString& name);

    Calls m_main;
    Calls m_tail;
    CountryLookup m_lookup;
    QHash<QString, int> m_countryIndex;
    std::vector<QString> m_countryNames;
    std::vector<Marks> m_countryMarks; // by country index
};
