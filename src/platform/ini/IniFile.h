// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TIniFile: a settings file in the INI format, kept as a private-profile file
// is. Section and key names compare without regard to ASCII case; a key with
// blanks is written as it is; a write changes one key and leaves every other
// line, comment and section as it was; a missing file or section is created
// by the first write into it.
//
// Every write puts a whole new file in place of the old one: it is written
// to a temporary file beside it (".Tarvik16.ini.t16-new-PID-XXXXXX"), flushed to the disk
// and renamed over the old one, so the old file stays as it was, byte for
// byte, unless the new one was written completely. A settings path that is
// a symbolic link keeps the link, and its target gets the new contents and
// keeps its mode; one that is (or links to) a FIFO, a device, a socket or a
// folder is never written. Temporary files that an earlier, killed write of
// this program left beside the file are removed by the next write; no other
// file is.
//
// Values are 8-bit texts, stored and returned byte for byte. Writing back
// what was read leaves the entry's bytes as they are: a text longer than the
// 255 characters a read gives, a number spelt "09600".
//
// Saving many entries: put every write into one Update, and the file is
// replaced once, with one temporary file, one rename and one flush:
//
//     TIniFile ini(SettingsLocation::path(), SettingsLocation::shownName());
//     ini.Update([&](TIniFile& held) {
//         held.WriteInteger("Communications", "Baud", 9600);
//         feature.Save(held);                // any Save(TIniFile&) as it is
//     });                                    // throws EIniFileError
//
// Within Update, writes change the contents in memory and reads see them;
// nothing reaches the disk until the writes have all been made, and nothing
// at all when one of them throws.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <sys/types.h>

// A write that the file system refused: "Unable to write to Tarvik16.ini",
// and why, in words for the operator ("/home/q1opr/.config/Tarvik16.ini is
// a named pipe (FIFO), not a settings file").
class EIniFileError : public std::runtime_error
{
public:
    explicit EIniFileError(const std::string& message, QString reason = {});
    const QString& reason() const { return m_reason; }

private:
    QString m_reason;
};

// The system calls that put a new file in place of the old one, as the
// system makes them; a test gives calls that fail.
class IniFileCalls
{
public:
    virtual ~IniFileCalls() = default;
    virtual ssize_t write(int fd, const char* data, std::size_t size);
    virtual int fsync(int fd);
    virtual int rename(const char* from, const char* to);

    static IniFileCalls& system();
};

class TIniFile
{
public:
    // The file at path; shownName is the name a failed write reports
    // (the bare file name). Writes go through calls (the system's when null).
    explicit TIniFile(QString path, QString shownName = {}, IniFileCalls* calls = nullptr);

    // The program's settings file: $XDG_CONFIG_HOME/Tarvik16.ini, or
    // ~/.config/Tarvik16.ini when that variable is unset, empty or relative.
    // The folder is made by the first write when it is missing.
    static QString settingsFilePath();
    static constexpr const char* SettingsFileName = "Tarvik16.ini";

    std::int32_t ReadInteger(const QString& section, const QString& key, std::int32_t def) const;
    // The stored text, at most 255 characters; def when the key is missing,
    // the empty text when it is present and empty.
    QByteArray ReadString(const QString& section, const QString& key, const QByteArray& def) const;
    // Every key=value pair of a section, in file order.
    QList<QPair<QByteArray, QByteArray>> ReadSectionValues(const QString& section) const;

    // Set one entry. Names are written as given (Latin-1); a key already in the
    // file keeps its own spelling. Throw EIniFileError when the file cannot be
    // written; the old file is then left as it was.
    void WriteInteger(const QString& section, const QString& key, std::int32_t value);
    void WriteString(const QString& section, const QString& key, const QByteArray& value);

    // Runs the writes with the file held in memory, then replaces the file
    // once. Throws EIniFileError, before the writes run when the file cannot
    // be read for writing, after them when it cannot be replaced; the old
    // file is then left as it was, byte for byte. Within an Update, a nested
    // Update just runs its writes.
    void Update(const std::function<void(TIniFile&)>& writes);

    // How old a temporary file left beside the settings file must be before
    // a write takes it for the remains of a killed one: younger ones may be
    // another instance's write in progress.
    static constexpr int LeftoverAgeSeconds = 60;

private:
    QString m_path;
    QString m_shownName;
    IniFileCalls* m_calls;
    bool m_leftoversRemoved = false;
    // The contents being built within Update.
    std::optional<QByteArray> m_held;

    QByteArray bytes() const;
};
