// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The spot log: one CSV line per spot received, appended to a file that is
// never rewritten. Each line reaches the file in one write() on a descriptor
// opened with O_APPEND, so a line is never mixed into another; a last line
// left unfinished by a crash or a full disk is ended before the next line
// goes on. A new, empty file gets a header line first.
//
// Fields: UTC time received, spotter, frequency (kHz), DX call, comment,
// band, mode, country. A field with a comma, a quote or a line break is
// quoted, its quotes doubled; bytes are read as Latin-1 and written UTF-8.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

struct Spot;

class SpotLog
{
public:
    SpotLog() = default;
    ~SpotLog();
    SpotLog(const SpotLog&) = delete;
    SpotLog& operator=(const SpotLog&) = delete;

    // The program's log file: spots.csv in ~/.local/share/Tarvik16/.
    static QString defaultPath();

    // Opens (creating the folder and the file when missing). False with
    // errorString() when it cannot, or when the path is no regular file
    // (a FIFO, a device: it is not opened then, and nothing waits).
    bool open(const QString& path);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    QString errorString() const { return m_error; }

    // Appends one line; false with errorString() when it did not all go.
    bool append(const Spot& spot, const QString& country, const QDateTime& receivedUtc);

    static QByteArray csvLine(const QStringList& fields);
    static const char* header();

private:
    bool writeLine(QByteArray line);

    int m_fd = -1;
    QString m_path;
    QString m_error;
    bool m_lineOpen = false; // the file does not end with a line break
};
