// SPDX-License-Identifier: GPL-3.0-or-later
#include "IniFile.h"

#include "AsciiCase.h"

#include "NumberText.h"
#include "ShortString.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// How the file is read
// --------------------
// The file is a sequence of lines ended by LF or CR LF; the last line may
// lack its end. Every byte is kept as it is; binary bytes are just part of
// a line. Blanks are spaces and tabs. A CR as the very last byte of the file
// is read as the start of a CR LF, so that adding the LF changes nothing.
//
// - A line whose first non-blank character is ";" is a comment.
// - A line whose first non-blank character is "[" and that holds a "]" opens
//   a section; its name is the text between the brackets without the blanks
//   around it. Whatever follows the "]" is ignored. A "[" without "]" is an
//   ignored line.
// - Any other line holding "=" is an entry: the key is the text before the
//   first "=", the value the text after it, each without surrounding blanks.
//   A value enclosed in a matching pair of double or single quotes is read
//   without them. A line with an empty key is ignored.
// - Every other line (blank lines, text without "=", entries before the
//   first section) is ignored for reading and kept for writing.
//
// Section and key names compare without regard to ASCII letter case. When a
// section appears twice, only its first occurrence counts; when a key appears
// twice within that section, its first line counts. Writing changes that same
// line, so what is written is what is read back.
//
// How the file is written
// -----------------------
// A write reads the whole file, changes one thing and saves the whole file
// (see "How the file is replaced" below):
// - an entry that is present keeps its line up to the start of its value (the
//   key as the file spells it, the blanks around "="); the value is replaced;
// - a missing key is added as "key=value" after the last entry of its
//   section (right after the section line when it has none);
// - a missing section is added at the end of the file, after a blank line
//   unless the file is empty or already ends with one.
// New lines end as the file's first line does (LF for a new file). A last
// line without an end gets one when something is added after it. Every other
// byte stays as it was.
//
// A value is written as it is, except that it is enclosed in double quotes
// when the reader would otherwise strip something from it (blanks at either
// end, or a pair of enclosing quotes), and that a line break ends it: a value
// cannot hold one and stay a single entry.

namespace {

// A settings file bigger than this is not a settings file: reading ignores it
// (every entry gives its default), writing refuses to replace it.
constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView trimmed(QByteArrayView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    return text.sliced(b, e - b);
}

bool sameName(QByteArrayView a, QByteArrayView b)
{
    return AsciiCase::sameIgnoringCase(a, b);
}

bool isQuote(char c)
{
    return c == '"' || c == '\'';
}

bool isEnclosedInQuotes(QByteArrayView v)
{
    return v.size() >= 2 && isQuote(v.front()) && v.back() == v.front();
}

QByteArrayView unquoted(QByteArrayView v)
{
    return isEnclosedInQuotes(v) ? v.sliced(1, v.size() - 2) : v;
}

// One line of the file, as offsets into the file's bytes.
struct Line
{
    qsizetype begin = 0; // first byte of the line
    qsizetype end = 0;   // end of the text, before CR LF or LF
    qsizetype next = 0;  // first byte of the next line
    bool ended = false;  // false for a last line without LF
};

enum class Kind { Ignored, Section, Entry };

struct LineMeaning
{
    Kind kind = Kind::Ignored;
    QByteArrayView name;      // section name or key
    qsizetype valueBegin = 0; // entry: where the value starts, within the line
    QByteArrayView value;     // entry: the value, trimmed, quotes still on
};

LineMeaning meaningOf(QByteArrayView text)
{
    LineMeaning m;
    qsizetype p = 0;
    while (p < text.size() && isBlank(text[p]))
        ++p;
    if (p == text.size() || text[p] == ';')
        return m;
    if (text[p] == '[') {
        const qsizetype close = text.indexOf(']', p + 1);
        if (close >= 0) {
            m.kind = Kind::Section;
            m.name = trimmed(text.sliced(p + 1, close - p - 1));
        }
        return m;
    }
    const qsizetype eq = text.indexOf('=');
    if (eq < 0)
        return m;
    m.name = trimmed(text.first(eq));
    if (m.name.isEmpty())
        return m;
    m.kind = Kind::Entry;
    qsizetype v = eq + 1;
    while (v < text.size() && isBlank(text[v]))
        ++v;
    m.valueBegin = v;
    m.value = trimmed(text.sliced(v));
    return m;
}

class ParsedFile
{
public:
    explicit ParsedFile(QByteArray bytes) : m_bytes(std::move(bytes))
    {
        qsizetype pos = 0;
        const qsizetype n = m_bytes.size();
        while (pos < n) {
            Line line;
            line.begin = pos;
            const qsizetype lf = m_bytes.indexOf('\n', pos);
            if (lf < 0) {
                // A CR left at the very end becomes part of a CR LF once a
                // line end is added, so it is not part of the text either.
                line.end = (n > pos && m_bytes[n - 1] == '\r') ? n - 1 : n;
                line.next = n;
            } else {
                line.end = (lf > pos && m_bytes[lf - 1] == '\r') ? lf - 1 : lf;
                line.next = lf + 1;
                line.ended = true;
            }
            m_lines.append(line);
            pos = line.next;
        }
    }

    const QList<Line>& lines() const { return m_lines; }
    QByteArrayView text(const Line& line) const
    {
        return QByteArrayView(m_bytes).sliced(line.begin, line.end - line.begin);
    }
    LineMeaning meaning(qsizetype index) const { return meaningOf(text(m_lines[index])); }

    // The line end that new lines get: that of the first line, else LF.
    QByteArray lineEnd() const
    {
        if (!m_lines.isEmpty() && m_lines.first().ended)
            return m_bytes.mid(m_lines.first().end, m_lines.first().next - m_lines.first().end);
        return "\n";
    }

    // What ends a last line that has no LF: the file's line end, or just LF
    // after a CR that is there already.
    QByteArray endFor(const Line& last, const QByteArray& eol) const
    {
        return last.next > last.end ? QByteArray("\n") : eol;
    }

    // Where a section is, by line index: its opening line (-1 when it is
    // missing), its first entry with the key (-1 when there is none), its
    // last entry (-1 when it has none).
    struct Place
    {
        qsizetype section = -1;
        qsizetype key = -1;
        qsizetype lastEntry = -1;
    };

    Place find(QByteArrayView section, QByteArrayView key) const
    {
        Place place;
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            const LineMeaning m = meaning(i);
            if (m.kind == Kind::Section) {
                if (place.section >= 0)
                    break; // the section ends where the next one begins
                if (sameName(m.name, section))
                    place.section = i;
            } else if (m.kind == Kind::Entry && place.section >= 0) {
                place.lastEntry = i;
                if (place.key < 0 && sameName(m.name, key))
                    place.key = i;
            }
        }
        return place;
    }

    // The entries of a section, in file order.
    QList<qsizetype> entriesOf(QByteArrayView section) const
    {
        QList<qsizetype> entries;
        bool inside = false;
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            const LineMeaning m = meaning(i);
            if (m.kind == Kind::Section) {
                if (inside)
                    break;
                inside = sameName(m.name, section);
            } else if (m.kind == Kind::Entry && inside) {
                entries.append(i);
            }
        }
        return entries;
    }

private:
    QByteArray m_bytes;
    QList<Line> m_lines;
};

// The file's bytes for reading: nothing when it is missing, unreadable, not a
// regular file or too big.
QByteArray bytesForReading(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileSize)
        return {};
    return file.readAll();
}

std::optional<QByteArray> storedValue(const QByteArray& bytes, const QString& section,
                                      const QString& key)
{
    const ParsedFile file(bytes);
    const ParsedFile::Place place = file.find(section.toLatin1(), key.toLatin1());
    if (place.key < 0)
        return std::nullopt;
    return unquoted(file.meaning(place.key).value).toByteArray();
}

// The value as it goes into the file, so that reading gives it back: cut at
// the first LF (a value cannot hold one and stay a single entry; a CR just
// before it goes too, as the reader takes CR LF for the line's end), in
// double quotes where the reader would otherwise strip something from it
// (blanks at either end, a pair of enclosing quotes, a CR at its end).
QByteArray encodedValue(QByteArrayView value)
{
    const qsizetype lf = value.indexOf('\n');
    if (lf >= 0)
        value = value.first(lf > 0 && value[lf - 1] == '\r' ? lf - 1 : lf);
    if (value.isEmpty())
        return {};
    if (isBlank(value.front()) || isBlank(value.back()) || value.back() == '\r' ||
        isEnclosedInQuotes(value))
        return '"' + value.toByteArray() + '"';
    return value.toByteArray();
}

// What is stored needs no new bytes when the program writes back what it
// read from it: the whole text, or the first 255 characters of a longer one
// (what ReadString gives).
bool writesBackWhatWasRead(QByteArrayView stored, QByteArrayView value)
{
    return value == stored || (stored.size() > ShortString::MaxLength &&
                               value == stored.first(ShortString::MaxLength));
}

// The contents with one entry set.
QByteArray withEntry(const QByteArray& old, QByteArrayView sectionName, QByteArrayView keyName,
                     const QByteArray& value)
{
    const ParsedFile file(old);
    const QByteArray eol = file.lineEnd();
    const QByteArray stored = encodedValue(value);
    const QByteArray entry = keyName.toByteArray() + '=' + stored + eol;
    const ParsedFile::Place place = file.find(sectionName, keyName);
    const QList<Line>& lines = file.lines();

    if (place.key >= 0) {
        const LineMeaning m = file.meaning(place.key);
        if (writesBackWhatWasRead(unquoted(m.value), value))
            return old;
        const Line& line = lines[place.key];
        return old.first(line.begin + m.valueBegin) + stored + old.sliced(line.end);
    }
    QByteArray updated;
    if (place.section >= 0) {
        const Line& after = lines[place.lastEntry >= 0 ? place.lastEntry : place.section];
        updated = old.first(after.next);
        if (!after.ended)
            updated += file.endFor(after, eol);
        return updated + entry + old.sliced(after.next);
    }
    updated = old;
    if (!lines.isEmpty()) {
        if (!lines.last().ended)
            updated += file.endFor(lines.last(), eol);
        if (!trimmed(file.text(lines.last())).isEmpty())
            updated += eol;
    }
    return updated + '[' + sectionName.toByteArray() + ']' + eol + entry;
}

// How the file is replaced
// ------------------------
// The new contents go into a temporary file in the folder of the file they
// replace: the settings file, or the file that its symbolic link (or chain
// of links) leads to. Its name is the replaced file's name behind a dot,
// then ".t16-new-", the process id, a dash and six letters or digits
// (".Tarvik16.ini.t16-new-4711-Ab12Cd"): hidden, and no name a person would
// give a copy. It is created afresh (never opened when it is there already)
// and gets the old file's mode, or for a new file that of any new file.
// Every byte is written, the file is flushed to the disk and closed, and only
// then renamed over the old one; any step that fails removes the temporary
// file and leaves the old one as it was. The folder is then flushed as well,
// so the rename survives a power cut.
//
// Where the path (after its links) is something other than a regular file or
// nothing at all, the write is refused: a FIFO or a device would be replaced
// by a regular file, and what reads or drains it would lose it.
//
// Before its first write, a TIniFile removes what killed writes left in that
// folder: files with the temporary name of the replaced file whose process is
// gone, regular, of the user's own, with no other link, older than
// LeftoverAgeSeconds. Nothing else is ever removed.

const QString temporaryMark = QStringLiteral(".t16-new-");

// A refused write: the message names the file, the reason says why.
[[noreturn]] void refuse(const QString& shownName, const QString& reason)
{
    throw EIniFileError(QStringLiteral("Unable to write to %1").arg(shownName).toStdString(),
                        reason);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The file a write replaces: the end of the path's symbolic links.
struct Target
{
    QString path;
    bool exists = false;
    mode_t mode = 0;
};

// Throws the reason when the path leads to anything but a regular file or
// nothing at all.
Target targetOf(const QString& path, const QString& shownName)
{
    // As many links in a row as the system follows itself.
    constexpr int MaxLinks = 40;
    Target target{path};
    for (int links = 0;; ++links) {
        struct stat st;
        if (::lstat(QFile::encodeName(target.path).constData(), &st) != 0) {
            const int error = errno;
            if (error != ENOENT)
                refuse(shownName, QStringLiteral("%1: %2").arg(target.path, systemError(error)));
            return target;
        }
        if (S_ISLNK(st.st_mode)) {
            if (links == MaxLinks)
                refuse(
                    shownName,
                    QStringLiteral("%1 is a symbolic link that leads round in a loop").arg(path));
            const QString next = QFileInfo(target.path).symLinkTarget();
            if (next.isEmpty())
                refuse(shownName, QStringLiteral("%1 is a symbolic link that cannot be followed")
                                      .arg(target.path));
            target.path = next;
            continue;
        }
        const char* kind = S_ISREG(st.st_mode)                          ? nullptr
                           : S_ISFIFO(st.st_mode)                       ? "a named pipe (FIFO)"
                           : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                           : S_ISSOCK(st.st_mode)                       ? "a socket"
                           : S_ISDIR(st.st_mode)                        ? "a folder"
                                                                        : "no regular file";
        if (kind)
            refuse(shownName, QStringLiteral("%1 is %2, not a settings file")
                                  .arg(target.path, QLatin1String(kind)));
        target.exists = true;
        target.mode = st.st_mode & 07777;
        return target;
    }
}

// The present contents. A file that is there but cannot be read in full is
// not replaced: its contents would be lost.
QByteArray contentsOf(const Target& target, const QString& shownName)
{
    if (!target.exists)
        return {};
    QFile file(target.path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(shownName,
               QStringLiteral("%1 cannot be read: %2").arg(target.path, file.errorString()));
    if (file.size() > MaxFileSize)
        refuse(shownName, QStringLiteral("%1 is larger than 16 MB, too big for a settings file")
                              .arg(target.path));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        refuse(shownName,
               QStringLiteral("%1 cannot be read: %2").arg(target.path, file.errorString()));
    return bytes;
}

// Whether a file in the folder of `fileName` is what a killed write of this
// program left: ".<fileName>.t16-new-<pid>-<six letters or digits>", with
// the process id of no running process.
bool isLeftoverName(const QString& candidate, const QString& fileName)
{
    const QString prefix = QLatin1Char('.') + fileName + temporaryMark;
    if (!candidate.startsWith(prefix))
        return false;
    const QStringView rest = QStringView(candidate).sliced(prefix.size());
    const qsizetype dash = rest.indexOf(QLatin1Char('-'));
    constexpr qsizetype Letters = 6;
    if (dash <= 0 || rest.size() != dash + 1 + Letters)
        return false;
    for (const QChar c : rest.sliced(dash + 1)) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')))
            return false;
    }
    const std::optional<std::int32_t> pid = NumberText::toInt32(rest.first(dash).toLatin1());
    if (!pid || *pid <= 0 || QByteArray::number(*pid) != rest.first(dash).toLatin1())
        return false;
    return *pid == ::getpid() || (::kill(pid_t(*pid), 0) != 0 && errno == ESRCH);
}

void removeLeftovers(const QString& target, int ageSeconds)
{
    const QFileInfo info(target);
    const QString name = info.fileName();
    const QDir folder = info.absoluteDir();
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    const QStringList candidates =
        folder.entryList({QLatin1Char('.') + name + temporaryMark + QLatin1Char('*')},
                         QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& candidate : candidates) {
        if (!isLeftoverName(candidate, name))
            continue;
        const QByteArray path = QFile::encodeName(folder.filePath(candidate));
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
            st.st_uid != ::geteuid() || now - std::int64_t(st.st_mtime) < ageSeconds)
            continue;
        ::unlink(path.constData());
    }
}

// A new file beside the target, open for writing, with its name.
std::optional<std::pair<int, QByteArray>> createTemporary(const Target& target)
{
    static constexpr char Letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QFileInfo info(target.path);
    const QByteArray base = QFile::encodeName(info.absoluteDir().filePath(
                                QLatin1Char('.') + info.fileName() + temporaryMark)) +
                            QByteArray::number(::getpid()) + '-';
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = base;
        for (int i = 0; i < 6; ++i)
            name += Letters[QRandomGenerator::system()->bounded(int(sizeof Letters - 1))];
        const int fd =
            ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                   target.exists ? (target.mode & 0666) : 0666);
        if (fd >= 0)
            return std::make_pair(fd, name);
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

bool writeAll(IniFileCalls& calls, int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    std::size_t left = std::size_t(bytes.size());
    while (left > 0) {
        const ssize_t written = calls.write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written == 0)
            errno = ENOSPC;
        if (written <= 0)
            return false;
        data += written;
        left -= std::size_t(written);
    }
    return true;
}

void syncFolder(const QString& path)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

void replaceFile(IniFileCalls& calls, const QString& shownName, bool& leftoversRemoved,
                 const Target& target, const QByteArray& contents);

} // namespace

EIniFileError::EIniFileError(const std::string& message, QString reason)
    : std::runtime_error(message), m_reason(std::move(reason))
{
}

ssize_t IniFileCalls::write(int fd, const char* data, std::size_t size)
{
    return ::write(fd, data, size);
}

int IniFileCalls::fsync(int fd)
{
    return ::fsync(fd);
}

int IniFileCalls::rename(const char* from, const char* to)
{
    return ::rename(from, to);
}

IniFileCalls& IniFileCalls::system()
{
    static IniFileCalls calls;
    return calls;
}

TIniFile::TIniFile(QString path, QString shownName, IniFileCalls* calls)
    : m_path(std::move(path)), m_shownName(std::move(shownName)),
      m_calls(calls ? calls : &IniFileCalls::system())
{
    if (m_shownName.isEmpty())
        m_shownName = QFileInfo(m_path).fileName();
}

QString TIniFile::settingsFilePath()
{
    // A relative XDG_CONFIG_HOME is to be ignored, as an unset one is.
    QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        folder = QDir::homePath() + QStringLiteral("/.config");
    return QDir(folder).filePath(QString::fromLatin1(SettingsFileName));
}

QByteArray TIniFile::bytes() const
{
    return m_held ? *m_held : bytesForReading(m_path);
}

std::int32_t TIniFile::ReadInteger(const QString& section, const QString& key,
                                   std::int32_t def) const
{
    const std::optional<QByteArray> text = storedValue(bytes(), section, key);
    if (!text)
        return def;
    return NumberText::iniToInt32(*text).value_or(def);
}

QByteArray TIniFile::ReadString(const QString& section, const QString& key,
                                const QByteArray& def) const
{
    const std::optional<QByteArray> text = storedValue(bytes(), section, key);
    if (!text)
        return def;
    return text->left(ShortString::MaxLength);
}

QList<QPair<QByteArray, QByteArray>> TIniFile::ReadSectionValues(const QString& section) const
{
    const ParsedFile file(bytes());
    QList<QPair<QByteArray, QByteArray>> values;
    for (qsizetype i : file.entriesOf(section.toLatin1())) {
        const LineMeaning m = file.meaning(i);
        const QByteArrayView value = unquoted(m.value);
        values.append({m.name.toByteArray(),
                       value.first(std::min(value.size(), ShortString::MaxLength)).toByteArray()});
    }
    return values;
}

void TIniFile::WriteInteger(const QString& section, const QString& key, std::int32_t value)
{
    // A number the file spells its own way ("09600", "+1") keeps its text.
    const std::optional<QByteArray> text = storedValue(bytes(), section, key);
    const bool same = text && NumberText::iniToInt32(*text) == value;
    WriteString(section, key, same ? *text : QByteArray::number(value));
}

void TIniFile::WriteString(const QString& section, const QString& key, const QByteArray& value)
{
    if (m_held) {
        *m_held = withEntry(*m_held, section.toLatin1(), key.toLatin1(), value);
        return;
    }
    const Target target = targetOf(m_path, m_shownName);
    replaceFile(
        *m_calls, m_shownName, m_leftoversRemoved, target,
        withEntry(contentsOf(target, m_shownName), section.toLatin1(), key.toLatin1(), value));
}

void TIniFile::Update(const std::function<void(TIniFile&)>& writes)
{
    if (m_held) {
        writes(*this);
        return;
    }
    const Target target = targetOf(m_path, m_shownName);
    m_held = contentsOf(target, m_shownName);
    struct Release
    {
        std::optional<QByteArray>& held;
        ~Release() { held.reset(); }
    } release{m_held};
    writes(*this);
    // The target again: the writes may have taken a while, and whatever the
    // path is now is what gets replaced, with the same checks.
    const Target now = targetOf(m_path, m_shownName);
    replaceFile(*m_calls, m_shownName, m_leftoversRemoved, now, *m_held);
}

namespace {

void replaceFile(IniFileCalls& calls, const QString& shownName, bool& leftoversRemoved,
                 const Target& target, const QByteArray& contents)
{
    // The folder of the settings file is made on the first write.
    const QString folder = QFileInfo(target.path).absolutePath();
    if (!QDir().mkpath(folder))
        refuse(shownName, QStringLiteral("The folder %1 cannot be made").arg(folder));
    if (!leftoversRemoved) {
        removeLeftovers(target.path, TIniFile::LeftoverAgeSeconds);
        leftoversRemoved = true;
    }
    const std::optional<std::pair<int, QByteArray>> temporary = createTemporary(target);
    if (!temporary)
        refuse(shownName,
               QStringLiteral("No new file can be made in %1: %2").arg(folder, systemError(errno)));
    const int fd = temporary->first;
    const QByteArray temporaryName = temporary->second;
    auto fail = [&](const QString& what, int error) {
        ::close(fd);
        ::unlink(temporaryName.constData());
        refuse(shownName, QStringLiteral("%1 %2: %3").arg(what, folder, systemError(error)));
    };
    if (target.exists && ::fchmod(fd, target.mode) != 0)
        fail(QStringLiteral("The new file's mode cannot be set in"), errno);
    if (!writeAll(calls, fd, contents))
        fail(QStringLiteral("The settings cannot be written in"), errno);
    if (calls.fsync(fd) != 0)
        fail(QStringLiteral("The settings cannot be flushed to the disk in"), errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporaryName.constData());
        refuse(shownName, QStringLiteral("The settings cannot be written in %1: %2")
                              .arg(folder, systemError(error)));
    }
    if (calls.rename(temporaryName.constData(), QFile::encodeName(target.path).constData()) != 0) {
        const int error = errno;
        ::unlink(temporaryName.constData());
        refuse(shownName,
               QStringLiteral("%1 cannot be replaced: %2").arg(target.path, systemError(error)));
    }
    syncFolder(target.path);
}

} // namespace
