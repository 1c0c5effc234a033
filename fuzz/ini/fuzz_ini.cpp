// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the settings file. The input is
//   section NUL key NUL value NUL other-section NUL other-key NUL file-bytes
// (missing parts are empty). The file bytes are put on disk, one entry is
// written, and then:
// - the entry reads back as written (up to a LF or CR LF, at most 255 chars);
// - another entry reads as it did before the write;
// - the file differs from the old one only in the written entry's lines: one
//   line changed, one line added, or a section of up to three lines appended
//   (and a line end added to a last line that had none);
// - writing the same entry again changes nothing, nor does writing back
//   what was read within one Update.
#include "IniFile.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray trimmedBlanks(QByteArray s)
{
    while (!s.isEmpty() && isBlank(s.front()))
        s.remove(0, 1);
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    return s;
}

// A name that a file line can hold: no line break, no "]" in a section
// name, no "=" in a key, no blanks around it; a key is not empty and does
// not look like a comment or a section.
QByteArray sectionName(QByteArray s)
{
    for (char& c : s)
        if (c == '\r' || c == '\n' || c == ']')
            c = '_';
    return trimmedBlanks(s);
}

QByteArray keyName(QByteArray s)
{
    for (char& c : s)
        if (c == '\r' || c == '\n' || c == '=')
            c = '_';
    s = trimmedBlanks(s);
    if (s.isEmpty() || s.front() == ';' || s.front() == '[')
        s.prepend('k');
    return s;
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool sameName(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}

QList<QByteArray> linesOf(QByteArray bytes)
{
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        bytes += '\n';
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast(); // after the last line end
    return lines;
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    check(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath("Tarvik16.ini");

    QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<QByteArray> parts;
    for (int i = 0; i < 5; ++i) {
        const qsizetype nul = input.indexOf('\0');
        parts.append(nul < 0 ? input : input.first(nul));
        input = nul < 0 ? QByteArray() : input.sliced(nul + 1);
    }
    const QByteArray section = sectionName(parts[0]);
    const QByteArray key = keyName(parts[1]);
    const QByteArray value = parts[2];
    const QByteArray otherSection = sectionName(parts[3]);
    const QByteArray otherKey = keyName(parts[4]);
    const QByteArray old = input;

    {
        QFile f(path);
        check(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        check(f.write(old) == old.size());
    }

    TIniFile ini(path, "Tarvik16.ini");
    const QString s = QString::fromLatin1(section);
    const QString k = QString::fromLatin1(key);
    const QString os = QString::fromLatin1(otherSection);
    const QString ok = QString::fromLatin1(otherKey);
    const bool sameEntry = sameName(section, otherSection) && sameName(key, otherKey);

    const QByteArray otherBefore = ini.ReadString(os, ok, "\x01missing");
    (void)ini.ReadInteger(s, k, 0);
    (void)ini.ReadSectionValues(s);

    ini.WriteString(s, k, value);
    const QByteArray written = readFile(path);

    // A value ends at its first LF, and at the CR of a CR LF; a lone CR stays.
    qsizetype lineBreak = value.indexOf('\n');
    if (lineBreak > 0 && value[lineBreak - 1] == '\r')
        --lineBreak;
    const QByteArray expected = (lineBreak < 0 ? value : value.first(lineBreak)).left(255);
    check(ini.ReadString(s, k, "\x01missing") == expected);
    if (!sameEntry)
        check(ini.ReadString(os, ok, "\x01missing") == otherBefore);

    // Only the written entry's lines differ.
    QByteArray oldEnded = old;
    if (!old.isEmpty() && !old.endsWith('\n') && written.startsWith(old + "\r\n"))
        oldEnded += '\r';
    const QList<QByteArray> before = linesOf(oldEnded);
    const QList<QByteArray> after = linesOf(written);
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    const qsizetype removed = before.size() - head - tail;
    const qsizetype added = after.size() - head - tail;
    check((removed == 1 && added == 1) || (removed == 0 && added >= 1 && added <= 3) ||
          (removed == 0 && added == 0));

    ini.WriteString(s, k, value);
    check(readFile(path) == written);

    // Writing back what was read, all at once, changes nothing either.
    ini.Update([&](TIniFile& held) {
        held.WriteString(s, k, value);
        held.WriteString(s, k, held.ReadString(s, k, ""));
        held.WriteString(os, ok, held.ReadString(os, ok, ""));
        check(held.ReadString(s, k, "\x01missing") == expected || sameEntry);
    });
    if (otherBefore != "\x01missing" || sameEntry)
        check(readFile(path) == written);
    return 0;
}
