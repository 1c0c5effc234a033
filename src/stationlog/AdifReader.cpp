// SPDX-License-Identifier: GPL-3.0-or-later
#include "AdifReader.h"

#include "AsciiCase.h"

#include <QIODevice>
#include <QXmlStreamReader>

#include <cstring>
#include <vector>

namespace {

// Turns the bytes of an ADIF log into LogQso values handed one at a time to a sink, for the text
// and the XML form. Both readers gather a record's fields in Fields, whose take() picks those
// worth keeping and whose qso() converts them once the record ends. For text, AdiPass works
// through one piece of the file and reports in Pass::consumed where the next piece must begin; no
// other reading state passes between pieces, so an unfinished record is read again from its start.
// A broken field marks its record damaged, and reading goes on.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool named(QByteArrayView name, QByteArrayView wanted)
{
    return AsciiCase::sameIgnoringCase(name, wanted);
}

// One letter decides, in either case: " y " counts, while "N", "YES" and an empty value do not.
bool isConfirmed(QByteArrayView value)
{
    const QByteArrayView v = value.trimmed();
    return v.size() == 1 && (AsciiCase::upper(v[0]) == 'Y' || AsciiCase::upper(v[0]) == 'V');
}

// The band of an ADIF BAND ("20m", "20M", "70cm"); Other for none.
Band bandNamed(QByteArrayView text)
{
    static const auto names = [] {
        std::vector<std::pair<QByteArray, Band>> all;
        for (Band b : BandPlan::bands())
            if (b != Band::Other)
                all.emplace_back(BandPlan::name(b).toLatin1(), b);
        return all;
    }();
    for (const auto& [name, band] : names)
        if (named(text, name))
            return band;
    return Band::Other;
}

// A record's fields as they come; turned into a QSO at its end.
struct Fields
{
    QByteArray call;
    // Views into the text read, which outlives the record.
    QByteArrayView band;
    QByteArrayView freq;
    QByteArrayView mode;
    QByteArrayView submode;
    std::uint16_t dxcc = 0;
    bool confirmed = false;
    bool any = false;     // a field was read
    bool damaged = false; // a field of it was broken

    // Fields it does not know still set any, so a record holding only those is counted as damaged,
    // not passed over as empty.
    void take(QByteArrayView name, QByteArrayView data)
    {
        any = true;
        if (named(name, "CALL")) {
            call = AsciiCase::fold(data.trimmed());
        } else if (named(name, "BAND")) {
            band = data.trimmed();
        } else if (named(name, "FREQ")) {
            freq = data.trimmed();
        } else if (named(name, "MODE")) {
            mode = data.trimmed();
        } else if (named(name, "SUBMODE")) {
            submode = data.trimmed();
        } else if (named(name, "DXCC")) {
            bool ok = false;
            const int n = data.trimmed().toByteArray().toInt(&ok);
            // Zero stands for no number: "291" gives 291, while "0", "-5", "70000" and "abc" all
            // give 0, so the cast cannot wrap.
            dxcc = ok && n > 0 && n < 65536 ? std::uint16_t(n) : 0;
        } else if (named(name, "QSL_RCVD") || named(name, "LOTW_QSL_RCVD") ||
                   named(name, "EQSL_QSL_RCVD")) {
            confirmed = confirmed || isConfirmed(data);
        }
    }

    bool usable() const { return !damaged && !call.isEmpty(); }

    LogQso qso() const
    {
        LogQso q;
        q.call = call;
        q.band = bandNamed(band);
        // BAND wins; FREQ serves only when BAND is missing or unknown. It is in MHz, so "14.074"
        // is passed on as 14074 kHz.
        if (q.band == Band::Other && !freq.isEmpty()) {
            bool ok = false;
            const double mhz = freq.toDouble(&ok);
            if (ok)
                q.band = BandPlan::bandOf(mhz * 1000.0);
        }
        q.mode = ModeClasses::ofAdif(mode, submode);
        q.dxcc = dxcc;
        q.confirmed = confirmed;
        return q;
    }
};

// Bytes taken by `count` UTF-8 characters from `from`, or -1 past `size`.
qsizetype utf8Bytes(const char* text, qsizetype from, qsizetype size, qsizetype count)
{
    qsizetype at = from;
    for (qsizetype n = 0; n < count; ++n) {
        if (at >= size)
            return -1;
        const auto lead = static_cast<unsigned char>(text[at]);
        // The lead byte tells how long the character is; a stray continuation byte counts as one.
        // "Köln" as 4 characters takes 1 + 2 + 1 + 1 = 5 bytes.
        at += lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    }
    return at > size ? -1 : at - from;
}

bool containsEor(QByteArrayView data)
{
    const char* p = data.data();
    const char* end = p + data.size();
    while ((p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p))))) {
        if (end - p >= 4 && named(QByteArrayView(p + 1, 3), "EOR"))
            return true;
        ++p;
    }
    return false;
}

// Counted from the '<': a '>' further on does not close the tag, so a stray '<' cannot keep passes
// waiting for more text.
constexpr qsizetype MaxTag = 96;
// 16,777,216 bytes: a greater length is taken as broken at once, so a pass does not wait for data
// on that scale.
constexpr qsizetype MaxLength = 1 << 24;
// A header without <EOH> is taken for none once this much text is seen.
constexpr qsizetype MaxHeader = 1 << 20;

class AdiPass
{
public:
    AdiPass(QByteArrayView text, bool fileEnd, const AdifReader::Sink& sink)
        : m_text(text.data()), m_size(text.size()), m_fileEnd(fileEnd), m_sink(sink)
    {
    }

    AdifReader::Pass run(bool fileStart)
    {
        qsizetype pos = 0;
        if (fileStart) {
            pos = headerEnd();
            if (pos < 0)
                return m_pass; // the header goes on past the text
        }
        // Moves on only past a record, a header or text outside records, or to a CALL that opens a
        // new record. What follows it is read again in the next pass.
        m_pass.consumed = pos;
        while (true) {
            const char* lt =
                static_cast<const char*>(std::memchr(m_text + pos, '<', size_t(m_size - pos)));
            if (!lt) {
                // With a record open, consumed stays before it, or its fields so far would be lost
                // to the next pass.
                if (!m_fields.any && !m_fields.damaged)
                    m_pass.consumed = m_size; // text outside records
                break;
            }
            const qsizetype tagStart = lt - m_text;
            const qsizetype step = field(tagStart);
            if (step < 0)
                return m_pass; // the rest comes in the next pass
            pos = step;
        }
        // Nothing more can come, so an open record is settled here, as not complete or as tail
        // damage. consumed stays before it, which keeps this tail apart from finished records.
        if (m_fileEnd && (m_fields.any || m_fields.damaged)) {
            if (m_fields.usable())
                m_sink(m_fields.qso(), false);
            else
                ++m_pass.tailDamaged;
            m_fields = {};
        }
        return m_pass;
    }

private:
    // Where the records begin: after <EOH> when the text does not begin
    // with '<'. -1: more text is needed to tell.
    qsizetype headerEnd() const
    {
        qsizetype at = 0;
        // A UTF-8 byte order mark is stepped over, or a file that begins with a tag would be taken
        // to begin with header text.
        if (m_size >= 3 && std::memcmp(m_text, "\xEF\xBB\xBF", 3) == 0)
            at = 3;
        while (at < m_size && isBlank(m_text[at]))
            ++at;
        if (at == m_size)
            return m_fileEnd ? at : -1;
        // A header that itself begins with a tag is read as fields; field() drops them when it
        // meets the <EOH>.
        if (m_text[at] == '<')
            return at;
        const QByteArrayView all(m_text, m_size);
        for (qsizetype i = all.indexOf('<', at); i >= 0; i = all.indexOf('<', i + 1)) {
            if (m_size - i >= 5 && named(all.sliced(i + 1, 3), "EOH") && all[i + 4] == '>')
                return i + 5;
        }
        return m_fileEnd || m_size > MaxHeader ? 0 : -1;
    }

    // Whether a tag begins at `lt` ('<', a name, then '>' or ':' and a
    // length): text that merely holds a '<' is no tag.
    enum class After { Tag, Blank, Text, More };
    // "<CALL:5>" and "<EOR>" are tags; "< 5 W" and "<a href" are text. More means the text ended
    // before this could be told, and is not returned once the file has ended.
    After tagAt(qsizetype lt) const
    {
        const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
        const auto digit = [](char c) { return c >= '0' && c <= '9'; };
        qsizetype at = lt + 1;
        const qsizetype limit = std::min(m_size, lt + MaxTag);
        if (at >= limit)
            return at >= m_size && !m_fileEnd ? After::More : After::Text;
        if (!letter(m_text[at]))
            return After::Text;
        while (at < limit && (letter(m_text[at]) || digit(m_text[at]) || m_text[at] == '_'))
            ++at;
        if (at < limit && m_text[at] == '>')
            return After::Tag;
        if (at < limit && m_text[at] == ':') {
            const qsizetype digits = ++at;
            while (at < limit && digit(m_text[at]))
                ++at;
            if (at < limit && at > digits && (m_text[at] == '>' || m_text[at] == ':'))
                return After::Tag;
        }
        return at >= m_size && !m_fileEnd ? After::More : After::Text;
    }

    // Whether data ending at `end` is followed by the next tag (blanks
    // before it allowed), by a blank and other text (weak), or by other text.
    After after(qsizetype end) const
    {
        qsizetype at = end;
        while (at < m_size && isBlank(m_text[at]))
            ++at;
        // The end of the file is as good as a tag: the last field has nothing behind it.
        if (at == m_size)
            return m_fileEnd ? After::Tag : After::More;
        if (m_text[at] == '<') {
            const After tag = tagAt(at);
            if (tag != After::Text)
                return tag;
        }
        return at > end ? After::Blank : After::Text;
    }

    // An <EOR> with nothing before it is neither handed over nor counted. Moving consumed together
    // with the sink call or the count keeps the next pass from meeting the same record again.
    void endRecord(qsizetype next)
    {
        if (m_fields.usable())
            m_sink(m_fields.qso(), true);
        else if (m_fields.any || m_fields.damaged)
            ++m_pass.damaged;
        m_fields = {};
        m_pass.consumed = next;
    }

    // Reads the tag at `lt` and its data; returns where reading goes on, or
    // -1 when the text ends inside them (and more of it will come).
    qsizetype field(qsizetype lt)
    {
        const QByteArrayView all(m_text, m_size);
        const qsizetype limit = std::min(m_size, lt + MaxTag);
        const qsizetype gt = all.sliced(0, limit).indexOf('>', lt + 1);
        if (gt < 0) {
            if (limit == m_size && !m_fileEnd)
                return -1;
            if (limit == m_size) { // cut off at the end of the file
                m_fields.damaged = true;
                return lt + 1; // what follows is read on
            }
            m_fields.damaged = true;
            return lt + 1;
        }
        const QByteArrayView tag = all.sliced(lt + 1, gt - lt - 1);
        const qsizetype colon = tag.indexOf(':');
        if (colon < 0) {
            const QByteArrayView name = tag.trimmed();
            if (named(name, "EOR")) {
                endRecord(gt + 1);
            } else if (named(name, "EOH")) {
                // What came before was the header, so it is dropped without being counted as
                // damaged.
                m_fields = {};
                m_pass.consumed = gt + 1;
            }
            return gt + 1;
        }
        const QByteArrayView name = tag.first(colon).trimmed();
        QByteArrayView lengthText = tag.sliced(colon + 1);
        if (const qsizetype typeColon = lengthText.indexOf(':'); typeColon >= 0)
            lengthText = lengthText.first(typeColon);
        lengthText = lengthText.trimmed();
        qsizetype length = 0;
        // Eight digits at most keep the length below 100,000,000, so the sum cannot overflow.
        bool good = !name.isEmpty() && !lengthText.isEmpty() && lengthText.size() <= 8;
        for (char c : good ? lengthText : QByteArrayView()) {
            if (c < '0' || c > '9') {
                good = false;
                break;
            }
            length = length * 10 + (c - '0');
        }
        if (!good || length > MaxLength) {
            m_fields.damaged = true;
            return gt + 1;
        }
        const qsizetype data = gt + 1;
        qsizetype end = -1;
        if (data + length > m_size) {
            if (!m_fileEnd)
                return -1;
            // Cut off at the end of the file, or a length that overruns
            // it: the field is damaged, the records after it are read on.
            m_fields.damaged = true;
            return gt + 1;
        }
        // Both possible ends are judged by what follows them. In "<QTH:4>Köln <EOR>" four bytes
        // end before the 'n', which is other text; four characters take 5 bytes and end at a blank
        // and a tag, so 5 is used.
        const After byBytes = after(data + length);
        // Where the byte count is followed by a tag, characters are not counted.
        const qsizetype charBytes =
            byBytes == After::Tag ? length : utf8Bytes(m_text, data, m_size, length);
        After byChars = After::Text;
        if (charBytes < 0)
            byChars = m_fileEnd ? After::Text : After::More;
        else if (charBytes != length)
            byChars = after(data + charBytes);
        // Waits while more text could still change the choice. A tag after the byte count settles
        // it at once, whatever the characters would say.
        if (byBytes == After::More || (byBytes != After::Tag && byChars == After::More))
            return -1;
        // A tag outranks a blank, and at equal rank bytes outrank characters. With neither, end
        // stays -1 and the field is broken.
        if (byBytes == After::Tag)
            end = data + length;
        else if (byChars == After::Tag)
            end = data + charBytes;
        else if (byBytes == After::Blank)
            end = data + length;
        else if (byChars == After::Blank)
            end = data + charBytes;
        const QByteArrayView value = end < 0 ? QByteArrayView() : all.sliced(data, end - data);
        // An <EOR> inside the value means the length ran over the end of the record. Reading on
        // right after the tag finds that <EOR>, so the records after it are kept.
        if (end < 0 || containsEor(value)) {
            m_fields.damaged = true;
            return gt + 1;
        }
        if (named(name, "CALL") && !m_fields.call.isEmpty()) {
            // The record before had no <EOR>: it was cut off.
            ++m_pass.damaged;
            m_fields = {};
            m_pass.consumed = lt;
        }
        m_fields.take(name, value);
        return end;
    }

    const char* m_text;
    qsizetype m_size;
    bool m_fileEnd;
    const AdifReader::Sink& m_sink;
    Fields m_fields;
    AdifReader::Pass m_pass;
};

bool inList(QByteArrayView word, std::initializer_list<const char*> list)
{
    for (const char* w : list)
        if (named(word, w))
            return true;
    return false;
}

// A word it does not know is digital, so a new digital mode needs no entry, while a new phone mode
// must be added to the list. Only an empty word is Other.
ModeClass classOfWord(QByteArrayView word)
{
    word = word.trimmed();
    if (word.isEmpty())
        return ModeClass::Other;
    if (inList(word, {"CW", "PCW"}))
        return ModeClass::CW;
    if (inList(word, {"SSB", "USB", "LSB", "AM", "FM", "PHONE", "DIGITALVOICE", "DSTAR", "C4FM",
                      "DMR", "FREEDV", "M17", "VOI"}))
        return ModeClass::Phone;
    return ModeClass::Digital;
}

} // namespace

namespace ModeClasses {

ModeClass ofAdif(QByteArrayView mode, QByteArrayView submode)
{
    const ModeClass byMode = classOfWord(mode);
    return byMode != ModeClass::Other ? byMode : classOfWord(submode);
}

ModeClass of(Mode mode)
{
    switch (mode) {
    case Mode::CW:
        return ModeClass::CW;
    case Mode::SSB:
    case Mode::AM:
    case Mode::FM:
        return ModeClass::Phone;
    case Mode::RTTY:
    case Mode::PSK:
    case Mode::FT8:
    case Mode::FT4:
    case Mode::Digital:
        return ModeClass::Digital;
    case Mode::Other:
        break;
    }
    return ModeClass::Other;
}

} // namespace ModeClasses

namespace AdifReader {

Pass readAdi(QByteArrayView text, bool fileStart, bool fileEnd, const Sink& sink)
{
    return AdiPass(text, fileEnd, sink).run(fileStart);
}

// Four characters are enough to tell the forms apart: a text file opening with "<ADIF_VER" has
// "<ADI" there and does not match.
bool looksLikeAdx(QByteArrayView start)
{
    qsizetype at = 0;
    if (start.size() >= 3 && std::memcmp(start.data(), "\xEF\xBB\xBF", 3) == 0)
        at = 3;
    while (at < start.size() && isBlank(start[at]))
        ++at;
    const QByteArrayView rest = start.sliced(at);
    return (rest.size() >= 5 && named(rest.first(5), "<?xml")) ||
           (rest.size() >= 4 && named(rest.first(4), "<ADX"));
}

// Fields are the direct children of a RECORD: with ADX at depth 1, RECORDS at 2 and RECORD at 3,
// only elements at depth 4 are taken, and text nested deeper is ignored.
AdxResult readAdx(QIODevice& device, const Sink& sink)
{
    AdxResult result;
    QXmlStreamReader xml(&device);
    Fields fields;
    int depth = 0;       // elements open
    int recordDepth = 0; // depth of the open RECORD, 0: none
    QByteArray fieldName;
    QByteArray value;
    std::vector<QByteArray> values; // of the record, which its fields view
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (recordDepth == 0 &&
                xml.name().compare(QLatin1String("RECORD"), Qt::CaseInsensitive) == 0) {
                recordDepth = depth;
                fields = {};
                values.clear();
            } else if (recordDepth > 0 && depth == recordDepth + 1) {
                fieldName = xml.name().toLatin1();
                value.clear();
            }
            break;
        case QXmlStreamReader::Characters:
            // The text of one element can arrive in several pieces, so it is joined up until the
            // element closes.
            if (recordDepth > 0 && depth == recordDepth + 1)
                value += xml.text().toUtf8();
            break;
        case QXmlStreamReader::EndElement:
            if (recordDepth > 0 && depth == recordDepth + 1) {
                // Fields keeps views into the stored value, so each value is held until the next
                // record. A growing vector moves the QByteArray objects but not their bytes, and
                // the views stay good.
                values.push_back(value);
                fields.take(fieldName, values.back()); // USERDEF and APP match no field
            } else if (depth == recordDepth) {
                recordDepth = 0;
                if (fields.usable()) {
                    sink(fields.qso(), true);
                    ++result.records;
                } else {
                    // An empty RECORD counts here too, unlike a bare <EOR> in the text form.
                    ++result.damaged;
                }
            }
            --depth;
            break;
        default:
            break;
        }
    }
    if (xml.hasError()) {
        if (recordDepth > 0)
            ++result.damaged;
        result.error = QStringLiteral("%1 (line %2)").arg(xml.errorString()).arg(xml.lineNumber());
    }
    return result;
}

} // namespace AdifReader
