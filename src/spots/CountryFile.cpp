// SPDX-License-Identifier: GPL-3.0-or-later
#include "CountryFile.h"

#include "AsciiCase.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Parses a country file into a list of countries and two hash tables, then finds the country of a
// call in them. loadFile() reads the bytes under a size limit and hands them to load(), which
// drops all earlier data first; each table entry refers to its country by index. lookup() tries
// exact calls before the longest prefix, and resolve() lays the entry's own zones and continent
// over a copy of the country. The search places can be replaced through a function-local static
// hook, empty until SetTestHook() fills it.
CountryFile::Places& placesHook()
{
    static CountryFile::Places hook;
    return hook;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The bytes of a regular file, at most limit + 1 of them (one more says it
// is too big). Anything else is refused before it is opened, and again on
// the descriptor, in case the path changed in between: a FIFO would block
// the open, a device would read without end.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 limit, QString& error)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st
    {
    };
    // stat() follows symbolic links, so a link to a regular file is accepted.
    if (::stat(name.constData(), &st) != 0) {
        error = systemError(errno);
        return std::nullopt;
    }
    const auto notRegular = [](const struct stat& s) { return !S_ISREG(s.st_mode); };
    if (notRegular(st)) {
        error = QStringLiteral("it is not a regular file");
        return std::nullopt;
    }
    // O_NONBLOCK keeps the open from waiting if the path has become a FIFO since stat(); O_NOCTTY
    // keeps a terminal from becoming the controlling one.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = systemError(errno);
        return std::nullopt;
    }
    QByteArray bytes;
    if (::fstat(fd, &st) != 0 || notRegular(st)) {
        error = QStringLiteral("it is not a regular file");
        ::close(fd);
        return std::nullopt;
    }
    char buffer[65536];
    // Stops at limit + 1 bytes, which is how loadFile() tells a file that is too big from one of
    // exactly the limit.
    while (bytes.size() <= limit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal broke off the read before any byte came; it is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // The text is made before close(), which could change errno.
            error = systemError(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        // The loop condition leaves room for at least one byte here, and the minimum keeps the
        // last block from going past limit + 1.
        bytes.append(buffer, qsizetype(std::min<qint64>(n, limit + 1 - bytes.size())));
    }
    ::close(fd);
    return bytes;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

QByteArrayView trimmedView(QByteArrayView t)
{
    return t.trimmed();
}

// Text that is no whole number gives 0, the value a Country's zones start with.
int toInt(QByteArrayView t)
{
    bool ok = false;
    const int n = t.toByteArray().trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Takes the text between open and close out of word; returns it.
std::optional<QByteArray> takeOverride(QByteArray& word, char open, char close)
{
    // "Q9(14)[28]" taken with '(' and ')' gives "14" and leaves "Q9[28]" for the next call.
    const qsizetype from = word.indexOf(open);
    if (from < 0)
        return std::nullopt;
    // The search starts after the opening character because '~' both opens and closes; from itself
    // it would find the same one again.
    const qsizetype to = word.indexOf(close, from + 1);
    // Without a closing character the rest of the word is dropped: "Q9(14" becomes "Q9".
    if (to < 0) {
        word.truncate(from);
        return std::nullopt;
    }
    QByteArray inside = word.mid(from + 1, to - from - 1);
    word.remove(from, to - from + 1);
    return inside;
}

QByteArray upper(QByteArrayView t)
{
    return AsciiCase::fold(t);
}

// The part of a call with a '/' that says where the station is.
QByteArrayView locationPart(QByteArrayView call, bool& noCountry)
{
    noCountry = false;
    // The parts are views into call, and so is the result: the caller must keep those bytes alive
    // while it uses them.
    QList<QByteArrayView> parts;
    qsizetype start = 0;
    // Runs one step past the end so that the last part is closed like the others. Empty parts, as
    // in "Q9//P", are left out.
    for (qsizetype i = 0; i <= call.size(); ++i) {
        if (i == call.size() || call[i] == '/') {
            if (i > start)
                parts << call.sliced(start, i - start);
            start = i + 1;
        }
    }
    // Suffixes that say how, not where.
    while (parts.size() > 1) {
        // Works from the end and keeps at least one part. Q1ABC/MM/P first loses the P, then meets
        // MM and has no country.
        const QByteArray last = upper(parts.last());
        if (last == "MM" || last == "AM") {
            noCountry = true;
            return {};
        }
        if (last == "P" || last == "M" || last == "QRP" || last == "A" || last == "B" ||
            (last.size() == 1 && isDigit(last[0])))
            parts.removeLast();
        else
            break;
    }
    if (parts.isEmpty())
        return call;
    if (parts.size() == 1)
        return parts.first();
    // Q9/Q1ABC or Q1ABC/Q9: the shorter part is the place; on equal
    // lengths the first one (prefixes are written before the call).
    QByteArrayView best = parts.first();
    for (QByteArrayView p : parts) {
        if (p.size() < best.size())
            best = p;
    }
    return best;
}

} // namespace

// Also serves as the reset: load({}) leaves every table and the error empty.
qsizetype CountryFile::load(QByteArrayView text)
{
    m_countries.clear();
    m_exact.clear();
    m_prefixes.clear();
    m_longestPrefix = 0;
    m_error.clear();

    qsizetype entries = 0;
    qsizetype pos = 0;
    while (pos < text.size()) {
        // A header: eight fields ended by colons.
        QList<QByteArrayView> fields;
        qsizetype p = pos;
        while (fields.size() < 8) {
            // A semicolon before the next colon ends the record, so a short header cannot borrow
            // fields from the record after it.
            const qsizetype colon = text.indexOf(':', p);
            const qsizetype semi = text.indexOf(';', p);
            if (colon < 0 || (semi >= 0 && semi < colon))
                break;
            fields << trimmedView(text.sliced(p, colon - p));
            p = colon + 1;
        }
        const qsizetype end = text.indexOf(';', p);
        if (fields.size() < 8 || end < 0)
            break;
        // Moved on before the checks below, so that a record skipped by continue is not read again
        // without end.
        pos = end + 1;

        Country country;
        country.name = QString::fromLatin1(fields[0]);
        country.cqZone = toInt(fields[1]);
        country.ituZone = toInt(fields[2]);
        country.continent = AsciiCase::fold(QString::fromLatin1(fields[3]));
        QByteArray mainPrefix = fields[7].toByteArray();
        if (mainPrefix.startsWith('*'))
            mainPrefix.remove(0, 1);
        country.prefix = AsciiCase::fold(QString::fromLatin1(mainPrefix));
        if (country.name.isEmpty() || country.prefix.isEmpty())
            continue;
        // Taken before push_back(), so it is the position this country is about to get.
        const int index = int(m_countries.size());
        m_countries.push_back(country);

        const QByteArrayView list = text.sliced(p, end - p);
        for (QByteArrayView item : QByteArray(list.toByteArray()).split(',')) {
            // simplified() turns line breaks and tabs into blanks, and the next line removes them,
            // so an entry may stand anywhere in a wrapped list.
            QByteArray word = item.toByteArray().simplified();
            word.replace(' ', "");
            if (word.isEmpty())
                continue;
            const bool exact = word.startsWith('=');
            if (exact)
                word.remove(0, 1);
            Entry entry;
            entry.country = index;
            if (const auto cq = takeOverride(word, '(', ')'))
                entry.cqZone = toInt(*cq);
            if (const auto itu = takeOverride(word, '[', ']'))
                entry.ituZone = toInt(*itu);
            if (const auto cont = takeOverride(word, '{', '}'))
                entry.continent = AsciiCase::fold(QString::fromLatin1(*cont));
            // These values are not used, but must come out of the word, or they would become part
            // of the key.
            takeOverride(word, '<', '>');
            takeOverride(word, '~', '~');
            word = AsciiCase::fold(word);
            if (word.isEmpty())
                continue;
            if (++entries > MaxEntries) {
                // The inner load() clears m_error too, so the message has to be set after it.
                load({});
                m_error = QStringLiteral("it holds more than %1 prefixes and calls, more than "
                                         "any country file")
                              .arg(MaxEntries);
                return 0;
            }
            if (exact) {
                // insert() replaces an entry with the same key, so the later one in the file wins.
                m_exact.insert(word, entry);
            } else {
                m_prefixes.insert(word, entry);
                m_longestPrefix = std::max(m_longestPrefix, word.size());
            }
        }
    }
    return countryCount();
}

bool CountryFile::loadFile(const QString& path)
{
    QString error;
    const std::optional<QByteArray> text = readRegularFile(path, MaxBytes, error);
    if (text && text->size() > MaxBytes)
        error = QStringLiteral("it is larger than %1 MB, more than any country file")
                    .arg(MaxBytes >> 20);
    // Each failure in readRegularFile() sets the error, so an empty error means that text holds a
    // value and can be read below.
    if (!error.isEmpty()) {
        load({});
        m_error = error;
        return false;
    }
    load(*text);
    // A readable file without any country still counts as loaded; isEmpty() tells that case.
    return m_error.isEmpty();
}

std::optional<Country> CountryFile::resolve(const Entry& entry) const
{
    if (entry.country < 0 || entry.country >= int(m_countries.size()))
        return std::nullopt;
    // A copy, so one entry's zones do not spread to the country's other calls.
    Country c = m_countries[std::size_t(entry.country)];
    if (entry.cqZone)
        c.cqZone = *entry.cqZone;
    if (entry.ituZone)
        c.ituZone = *entry.ituZone;
    if (!entry.continent.isEmpty())
        c.continent = entry.continent;
    return c;
}

const CountryFile::Entry* CountryFile::longestPrefix(QByteArrayView part) const
{
    // Goes from long to short, so with Q9 and Q9A both listed, Q9AB finds Q9A. Starting at
    // m_longestPrefix spares lookups that cannot succeed. The pointer returned holds until the
    // table changes.
    for (qsizetype n = std::min(part.size(), m_longestPrefix); n > 0; --n) {
        const auto it = m_prefixes.constFind(part.first(n).toByteArray());
        if (it != m_prefixes.constEnd())
            return &it.value();
    }
    return nullptr;
}

std::optional<Country> CountryFile::lookup(QByteArrayView call) const
{
    if (m_countries.empty() || call.isEmpty())
        return std::nullopt;
    // Kept in a variable because place below is a view into it.
    const QByteArray whole = upper(call);
    // Asked before the call is split, so an exact entry such as Q1ABC/MM has a country although
    // /MM alone gives none.
    if (const auto it = m_exact.constFind(whole); it != m_exact.constEnd())
        return resolve(it.value());
    bool noCountry = false;
    const QByteArrayView place = locationPart(whole, noCountry);
    if (noCountry)
        return std::nullopt;
    // Q1ABC/P has become Q1ABC by now and can still match an exact entry.
    if (const auto it = m_exact.constFind(place.toByteArray()); it != m_exact.constEnd())
        return resolve(it.value());
    if (const Entry* entry = longestPrefix(place))
        return resolve(*entry);
    return std::nullopt;
}

std::optional<Country> CountryFile::country(const QString& nameOrPrefix) const
{
    const QString wanted = nameOrPrefix.trimmed();
    for (const Country& c : m_countries) {
        // The same comparison as the wanted list's, so that the dialog and
        // the alerts agree on which country a name is.
        if (AsciiCase::sameIgnoringCase(wanted, c.name) ||
            AsciiCase::sameIgnoringCase(wanted, c.prefix))
            return c;
    }
    return std::nullopt;
}

void CountryFile::SetTestHook(Places places)
{
    // An empty function brings the built-in places back.
    placesHook() = std::move(places);
}

QStringList CountryFile::searchPlaces()
{
    if (placesHook())
        return placesHook()();
    const QString own = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                        QStringLiteral("/Tarvik16/cty.dat");
    return {own, QStringLiteral("/usr/share/tlf/cty.dat"),
            QStringLiteral("/usr/share/xlog/cty.dat"), QStringLiteral("/usr/share/cqrlog/cty.dat")};
}

QString CountryFile::findFile(const QString& named)
{
    // Returned without a look at the disk; a wrong name shows up as an error in loadFile().
    if (!named.isEmpty())
        return named;
    for (const QString& place : searchPlaces()) {
        if (QFileInfo(place).isFile())
            return place;
    }
    return {};
}
