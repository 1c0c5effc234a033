#pragma once
// TIniFile: a settings file in the INI format, kept as a private-profile file
// is. Section and key names compare without regard to ASCII case; a key with
// blanks is written as it is; a write changes one key and leaves every other
// line, comment and section as it was; a missing file or section is created
// by the first write into it. Every write goes through a temporary file that
// is renamed over the old one, so the file is never left half-written.
//
// Values are 8-bit texts, stored and returned byte for byte.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <cstdint>
#include <stdexcept>

// A write that the file system refused: "Unable to write to Tarvik16.ini".
class EIniFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class TIniFile
{
public:
    // The file at path; shownName is the name a failed write reports
    // (the bare file name).
    explicit TIniFile(QString path, QString shownName = {});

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

private:
    QString m_path;
    QString m_shownName;
};
