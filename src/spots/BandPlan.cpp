// SPDX-License-Identifier: GPL-3.0-or-later
#include "BandPlan.h"

#include "AsciiCase.h"

#include <array>
#include <cmath>
#include <string_view>

namespace {

// Sorts a frequency into a band and a usual mode, turns bands and modes into names and back, and
// finds a mode word in a spot's comment. All of it searches constant tables from the top and keeps
// no state. bandOf() and modeAt() share rowOf(), so a frequency gets Band::Other and Mode::Other
// together, when no row holds it. bandNamed() and modeNamed() compare the text with what name()
// gives, so the two directions stay in step.
struct BandRow
{
    Band band;
    const char* name;
    double low, high; // kHz, both included
    double cwTop;     // below this: CW
    // 1e12 lies above every band, so a row with it has no phone part: 30m is digital from 10130 up
    // to its end.
    double phoneFrom; // from this on: phone; between the two: digital modes
};

// The band edges cover every region's allocation, so that a spot from any
// part of the world lands in its band.
constexpr std::array<BandRow, 17> bandRows{{
    {Band::B2200m, "2200m", 135.7, 137.8, 137.8, 1e12},
    {Band::B630m, "630m", 472, 479, 479, 1e12},
    {Band::B160m, "160m", 1800, 2000, 1838, 1843},
    {Band::B80m, "80m", 3500, 4000, 3570, 3600},
    {Band::B60m, "60m", 5250, 5450, 5354, 5360},
    {Band::B40m, "40m", 7000, 7300, 7040, 7060},
    {Band::B30m, "30m", 10100, 10150, 10130, 1e12},
    {Band::B20m, "20m", 14000, 14350, 14070, 14112},
    {Band::B17m, "17m", 18068, 18168, 18095, 18111},
    {Band::B15m, "15m", 21000, 21450, 21070, 21151},
    {Band::B12m, "12m", 24890, 24990, 24915, 24931},
    {Band::B10m, "10m", 28000, 29700, 28070, 28300},
    {Band::B6m, "6m", 50000, 54000, 50100, 50300},
    {Band::B4m, "4m", 70000, 70500, 70100, 70250},
    {Band::B2m, "2m", 144000, 148000, 144150, 144300},
    {Band::B125cm, "1.25m", 222000, 225000, 222150, 222300},
    {Band::B70cm, "70cm", 420000, 450000, 432100, 432300},
}};

// bandNamed() and bands() see just what stands here, so a new band needs an entry here as well as
// a row above. Other stays last, as the header promises. If the size grows without a new entry,
// the gap is filled with the first enumerator, B2200m.
constexpr std::array<Band, 18> allBands{
    Band::B2200m, Band::B630m, Band::B160m, Band::B80m,   Band::B60m,  Band::B40m,
    Band::B30m,   Band::B20m,  Band::B17m,  Band::B15m,   Band::B12m,  Band::B10m,
    Band::B6m,    Band::B4m,   Band::B2m,   Band::B125cm, Band::B70cm, Band::Other};

struct ModeRow
{
    Mode mode;
    const char* name;
};

// SpotFilter hands these names out for the settings and reads them back, so a renamed mode drops
// out of a hidden list saved earlier.
constexpr std::array<ModeRow, 10> modeRows{{
    {Mode::CW, "CW"},
    {Mode::SSB, "SSB"},
    {Mode::AM, "AM"},
    {Mode::FM, "FM"},
    {Mode::RTTY, "RTTY"},
    {Mode::PSK, "PSK"},
    {Mode::FT8, "FT8"},
    {Mode::FT4, "FT4"},
    {Mode::Digital, "DIGI"},
    {Mode::Other, "other"},
}};

constexpr std::array<Mode, 10> allModes{Mode::CW,      Mode::SSB,  Mode::AM,  Mode::FM,
                                        Mode::RTTY,    Mode::PSK,  Mode::FT8, Mode::FT4,
                                        Mode::Digital, Mode::Other};

// Words of a comment that name a mode. A word names it when it is the word
// itself or the word followed by digits only (PSK31, PSK63, JT65).
struct ModeWord
{
    std::string_view word;
    Mode mode;
    bool digitsMayFollow;
};

// The words stand in capitals because wordNames() folds just the comment's letters. Their order
// does not matter: a match covers the whole word, so FT80 is not FT8.
constexpr std::array<ModeWord, 19> modeWords{{
    {"CW", Mode::CW, false},          {"SSB", Mode::SSB, false},
    {"USB", Mode::SSB, false},        {"LSB", Mode::SSB, false},
    {"AM", Mode::AM, false},          {"FM", Mode::FM, false},
    {"RTTY", Mode::RTTY, false},      {"PSK", Mode::PSK, true},
    {"BPSK", Mode::PSK, true},        {"FT8", Mode::FT8, false},
    {"FT4", Mode::FT4, false},        {"JT65", Mode::Digital, false},
    {"JT9", Mode::Digital, false},    {"MSK144", Mode::Digital, false},
    {"Q65", Mode::Digital, false},    {"JS8", Mode::Digital, false},
    {"OLIVIA", Mode::Digital, false}, {"SSTV", Mode::Digital, false},
    {"FSK441", Mode::Digital, false},
}};

// FT8 and FT4 calling frequencies; their signals take the 3 kHz above.
constexpr std::array<double, 12> ft8Dials{1840,  3573,  5357,  7074,  10136, 14074,
                                          18100, 21074, 24915, 28074, 50313, 144174};
// The window from 3575.5 begins inside the FT8 window 3573 to 3576. modeAt() asks for FT8 first,
// so 3575.8 is FT8 and 3576.5 is FT4.
constexpr std::array<double, 9> ft4Dials{3575.5, 7047.5, 10140, 14080, 18104,
                                         21140,  24919,  28180, 50318};

// Both ends count: for the dial 14074, 14074.0 and 14077.0 match and 14077.1 does not.
bool nearDial(double kHz, std::span<const double> dials)
{
    for (double d : dials) {
        if (kHz >= d && kHz <= d + 3.0)
            return true;
    }
    return false;
}

// The rows do not overlap, so at most one fits. The pointer leads into the constant table and
// stays valid; it is null outside every band, as for 7300.1.
const BandRow* rowOf(double kHz)
{
    for (const BandRow& row : bandRows) {
        if (kHz >= row.low && kHz <= row.high)
            return &row;
    }
    return nullptr;
}

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

using AsciiCase::upper;

bool wordNames(QByteArrayView word, const ModeWord& mw)
{
    const std::string_view name = mw.word;
    // The length test comes first, so an empty word is turned away before word[0] is read.
    if (word.size() < qsizetype(name.size()) || upper(word[0]) != name[0])
        return false;
    for (qsizetype i = 1; i < qsizetype(name.size()); ++i) {
        if (upper(word[i]) != name[i])
            return false;
    }
    if (word.size() == qsizetype(name.size()))
        return true;
    if (!mw.digitsMayFollow)
        return false;
    // PSK31 gets here with "31" left and matches; PSKR fails at the R.
    for (qsizetype i = qsizetype(name.size()); i < word.size(); ++i) {
        if (!isDigit(word[i]))
            return false;
    }
    return true;
}

} // namespace

namespace BandPlan {

std::span<const Band> bands()
{
    return allBands;
}

std::span<const Mode> modes()
{
    return allModes;
}

Band bandOf(double kHz)
{
    const BandRow* row = rowOf(kHz);
    return row ? row->band : Band::Other;
}

std::optional<Edges> edges(Band band)
{
    for (const BandRow& row : bandRows) {
        if (row.band == band)
            return Edges{row.low, row.high};
    }
    return std::nullopt;
}

QString name(Band band)
{
    for (const BandRow& row : bandRows) {
        if (row.band == band)
            return QString::fromLatin1(row.name);
    }
    // Band::Other has no row and gets its name here, which is also how bandNamed() finds it.
    return QStringLiteral("other");
}

QString name(Mode mode)
{
    for (const ModeRow& row : modeRows) {
        if (row.mode == mode)
            return QString::fromLatin1(row.name);
    }
    return QStringLiteral("other");
}

// Tells the name "other", which gives Band::Other, from an unknown name, which gives nothing.
std::optional<Band> bandNamed(const QString& text)
{
    for (Band b : allBands) {
        if (AsciiCase::sameIgnoringCase(name(b), text.trimmed()))
            return b;
    }
    return std::nullopt;
}

std::optional<Mode> modeNamed(const QString& text)
{
    for (Mode m : allModes) {
        if (AsciiCase::sameIgnoringCase(name(m), text.trimmed()))
            return m;
    }
    return std::nullopt;
}

// The first word that names a mode wins, whatever its place in the table: "599 CW then FT8" gives
// CW.
std::optional<Mode> modeInComment(QByteArrayView comment)
{
    // Words are runs of letters and digits; "CW," and "(FT8)" name modes too.
    qsizetype i = 0;
    while (i < comment.size()) {
        while (i < comment.size() && !isLetter(comment[i]) && !isDigit(comment[i]))
            ++i;
        const qsizetype start = i;
        while (i < comment.size() && (isLetter(comment[i]) || isDigit(comment[i])))
            ++i;
        const QByteArrayView word = comment.sliced(start, i - start);
        // Separators at the end of the comment leave an empty word; i is then at the end, and the
        // loop stops.
        if (word.isEmpty())
            continue;
        for (const ModeWord& mw : modeWords) {
            if (wordNames(word, mw))
                return mw.mode;
        }
    }
    return std::nullopt;
}

Mode modeAt(double kHz)
{
    const BandRow* row = rowOf(kHz);
    if (!row)
        return Mode::Other;
    // The dial windows go before the table because they lie inside its segments: 50313 would
    // otherwise come out as SSB, since phone begins at 50300 there.
    if (nearDial(kHz, ft8Dials))
        return Mode::FT8;
    if (nearDial(kHz, ft4Dials))
        return Mode::FT4;
    // The second test is for rows that are CW throughout: at 479 on 630m, kHz < cwTop is false
    // although the band still includes it.
    if (kHz < row->cwTop || row->cwTop >= row->high)
        return Mode::CW;
    if (kHz < row->phoneFrom)
        return Mode::Digital;
    // Above 2 m the upper part is FM territory.
    if ((row->band == Band::B2m && kHz >= 145000) || (row->band == Band::B70cm && kHz >= 433000) ||
        (row->band == Band::B10m && kHz >= 29500))
        return Mode::FM;
    return Mode::SSB;
}

} // namespace BandPlan
