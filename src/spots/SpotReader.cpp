// SPDX-License-Identifier: GPL-3.0-or-later
#include "Spot.h"

#include "AsciiCase.h"

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

using AsciiCase::upper;

// Reads the blank-separated words of a text with their positions.
class Words
{
public:
    // Keeps a view, not a copy, so the bytes of the text must outlive the object.
    explicit Words(QByteArrayView text) : m_text(text) {}
    qsizetype position() const { return m_pos; }
    void skipBlanks()
    {
        while (m_pos < m_text.size() && isBlank(m_text[m_pos]))
            ++m_pos;
    }
    // At the end of the text this gives an empty view, which isCall() turns down by its size, so
    // read() needs no end check of its own.
    QByteArrayView next()
    {
        skipBlanks();
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && !isBlank(m_text[m_pos]))
            ++m_pos;
        return m_text.sliced(start, m_pos - start);
    }
    QByteArrayView rest()
    {
        skipBlanks();
        return m_text.sliced(m_pos);
    }

private:
    QByteArrayView m_text;
    qsizetype m_pos = 0;
};

// Takes off line breaks as well as blanks and tabs, so a CR or LF left at the end of a line does
// not stick to the last word.
QByteArrayView trimmed(QByteArrayView text)
{
    return text.trimmed();
}

// The frequency at the start of text: digits, optionally a point and more
// digits. Returns how many characters it takes, 0 when there is none.
qsizetype frequencyLength(QByteArrayView text)
{
    // Nine digits at most before the point and three after it: "14025.5DL1ABC" gives 7,
    // "14025.1234" gives 0. A point with no digit after it is counted in.
    qsizetype i = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i == 0 || i > 9)
        return 0;
    if (i < text.size() && text[i] == '.') {
        qsizetype j = i + 1;
        while (j < text.size() && isDigit(text[j]))
            ++j;
        if (j - i - 1 > 3)
            return 0;
        i = j;
    }
    return i;
}

// The value of a frequency as frequencyLength() accepts it.
double kiloHertz(QByteArrayView text)
{
    // Both parts gather as whole numbers and the fraction is divided once: "14025.25" gives 14025
    // + 25 / 100.
    double whole = 0;
    double fraction = 0;
    double scale = 1;
    bool afterPoint = false;
    for (char c : text) {
        if (c == '.') {
            afterPoint = true;
        } else if (afterPoint) {
            fraction = fraction * 10 + (c - '0');
            scale *= 10;
        } else {
            whole = whole * 10 + (c - '0');
        }
    }
    return whole + fraction / scale;
}

// Four digits and a Z, within the day: "2359Z" passes, "2400Z" and "1260Z" do not.
bool isTime(QByteArrayView word)
{
    if (word.size() != 5 || (word[4] != 'Z' && word[4] != 'z'))
        return false;
    for (int i = 0; i < 4; ++i) {
        if (!isDigit(word[i]))
            return false;
    }
    const int hours = (word[0] - '0') * 10 + (word[1] - '0');
    const int minutes = (word[2] - '0') * 10 + (word[3] - '0');
    return hours < 24 && minutes < 60;
}

// Four or six characters, in either case: "JO62" and "jo62qm" pass, "JS62" fails because the first
// pair ends at R.
bool isLocator(QByteArrayView word)
{
    if (word.size() != 4 && word.size() != 6)
        return false;
    auto field = [](char c) { return upper(c) >= 'A' && upper(c) <= 'R'; };
    auto sub = [](char c) { return upper(c) >= 'A' && upper(c) <= 'X'; };
    if (!field(word[0]) || !field(word[1]) || !isDigit(word[2]) || !isDigit(word[3]))
        return false;
    return word.size() == 4 || (sub(word[4]) && sub(word[5]));
}

QByteArray upperCase(QByteArrayView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = upper(text[i]);
    return out;
}

} // namespace

namespace SpotReader {

// Needs 3 to 20 characters with a letter and a digit among them, and a slash only inside:
// "DL1ABC/P" passes, "DXCC" has no digit and "DL1/" ends with a slash.
bool isCall(QByteArrayView text)
{
    if (text.size() < 3 || text.size() > 20)
        return false;
    bool letter = false;
    bool digit = false;
    for (char c : text) {
        const char u = upper(c);
        if (isUpper(u))
            letter = true;
        else if (isDigit(u))
            digit = true;
        else if (u != '/')
            return false;
    }
    return letter && digit && text.front() != '/' && text.back() != '/';
}

// Works from both ends: spotter, frequency and call are taken from the front, time and locator
// from the back, and what is left is the comment. A missing front part gives nullopt; a missing
// time or locator does not. The views point into the line, so the parts kept are copied into the
// Spot.
std::optional<Spot> read(QByteArrayView line)
{
    static constexpr QByteArrayView marker("DX de ");
    line = trimmed(line);
    if (!line.startsWith(marker))
        return std::nullopt;
    QByteArrayView text = line.sliced(marker.size());
    Words words(text);
    words.skipBlanks();
    text = text.sliced(words.position());

    // The spotter: everything up to the first colon, with no blank inside.
    const qsizetype colon = text.indexOf(':');
    // Covers no colon (-1) and an empty spotter (0).
    if (colon <= 0)
        return std::nullopt;
    const QByteArrayView spotter = text.first(colon);
    for (char c : spotter) {
        if (isBlank(c))
            return std::nullopt;
    }
    Spot spot;
    spot.spotter = spotter.toByteArray();

    Words fields(text.sliced(colon + 1));
    fields.skipBlanks();
    QByteArrayView after = text.sliced(colon + 1 + fields.position());
    const qsizetype freqLength = frequencyLength(after);
    if (freqLength == 0)
        return std::nullopt;
    spot.frequency = after.first(freqLength).toByteArray();
    spot.kHz = kiloHertz(spot.frequency);
    if (spot.kHz < 100.0)
        return std::nullopt;

    // A call may follow the frequency without a blank on very long lines.
    Words rest(after.sliced(freqLength));
    const QByteArrayView call = rest.next();
    if (!isCall(call))
        return std::nullopt;
    spot.call = upperCase(call);

    // The comment, with the time and the locator taken off its end.
    QByteArrayView comment = trimmed(rest.rest());
    auto lastWord = [](QByteArrayView t) {
        qsizetype from = t.size();
        while (from > 0 && !isBlank(t[from - 1]))
            --from;
        return t.sliced(from);
    };
    // Only the length of word counts, so it must be the last word of t.
    auto dropLast = [](QByteArrayView t, QByteArrayView word) {
        return trimmed(t.first(t.size() - word.size()));
    };
    QByteArrayView last = lastWord(comment);
    // A locator counts only after a time: "TNX 1234Z JO62" gives locator JO62, then time 1234Z and
    // comment "TNX", while "TNX JO62" stays whole as the comment. The last word is read again so
    // that the time check below sees 1234Z.
    if (isLocator(last)) {
        const QByteArrayView before = dropLast(comment, last);
        if (isTime(lastWord(before))) {
            spot.locator = upperCase(last);
            comment = before;
            last = lastWord(comment);
        }
    }
    if (isTime(last)) {
        spot.time = upperCase(last);
        comment = dropLast(comment, last);
    }
    spot.comment = comment.toByteArray();

    spot.band = BandPlan::bandOf(spot.kHz);
    // Runs on the comment without time and locator. A mode named there wins over the one the
    // frequency suggests, and only then is modeFromComment set.
    if (const auto mode = BandPlan::modeInComment(spot.comment)) {
        spot.mode = *mode;
        spot.modeFromComment = true;
    } else {
        spot.mode = BandPlan::modeAt(spot.kHz);
    }
    return spot;
}

} // namespace SpotReader
