// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// StationLog: the station's log file, read at start and again whenever it
// changes, and the needed answers from it (see LogIndex).
//
// The file is watched (QFileSystemWatcher on the file and its folder, so a
// logger that writes a new file and renames it over the old one is still
// followed) and, as a fallback, looked at every few seconds. A change is
// read on a thread of its own: the window never waits for a big file. Where
// only records were added, only the new bytes are read: the log remembers
// where its last whole record (<EOR>) ended, and the bytes before that point
// and at the start of the file; a file that is another file (renamed over),
// shrank, or changed before that point is read whole again, as is an .adx
// (its closing tags move with every record added). A last record without
// <EOR> is counted until the next read, which begins before it.
// A file that cannot be read keeps the QSOs read before, and says why.

#include "LogIndex.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <memory>

class StationLog : public QObject
{
    Q_OBJECT
public:
    // Bytes compared before a read where the last one ended, and at the
    // start of the file, to tell an added-to file from a changed one.
    static constexpr qsizetype CheckBytes = 64;
    static constexpr int PollMilliseconds = 5000;

    explicit StationLog(QObject* parent = nullptr);
    ~StationLog() override;

    // The log file; empty: none (nothing is needed).
    void setFile(const QString& path);
    QString file() const { return m_path; }

    void setCountryLookup(LogIndex::CountryLookup lookup);
    bool hasCountries() const { return m_index.hasCountries(); }

    // Reads what changed now, without waiting for the watcher or the poll.
    void checkNow();
    void setPollInterval(int milliseconds) { m_poll.setInterval(milliseconds); }

    bool isReading() const { return m_reading; }
    // Whether the file was read at least once (successfully or not), or
    // there is none. Until one read succeeds nothing is needed.
    bool isLoaded() const { return m_loaded; }
    qsizetype qsoCount() const { return m_index.qsoCount(); }
    qsizetype damagedCount() const { return m_damaged + m_tailDamaged; }
    // Why the file could not be read the last time; empty when it could.
    QString errorString() const { return m_error; }
    // Bytes the last read took from the file, and whether it read it whole.
    qint64 lastReadBytes() const { return m_lastReadBytes; }
    bool lastReadWhole() const { return m_lastReadWhole; }

    Needed neededFor(QByteArrayView call, Band band, Mode mode, const QString& country) const;
    const LogIndex& index() const { return m_index; }

    // What a read found (on the reading thread), handed to the window's.
    struct Read;

signals:
    // Read again (QSOs, damaged count or error changed).
    void changed();
    // The needed answers may be different now: read again, another file or
    // another country lookup.
    void neededChanged();

private:
    struct FileMark
    {
        quint64 inode = 0;
        qint64 size = -1;
        qint64 modifiedNs = 0;
        friend bool operator==(const FileMark&, const FileMark&) = default;
    };
    void startRead();
    void finishRead(std::shared_ptr<Read> read);
    void watch();
    void maybeChanged();
    FileMark markOf() const;

    QString m_path;
    int m_generation = 0;
    bool m_reading = false;
    bool m_again = false;
    bool m_loaded = false;
    bool m_haveQsos = false; // a read of the file succeeded
    QThreadPool m_pool;
    QFileSystemWatcher m_watcher;
    QTimer m_poll;

    // Where the next read goes on from.
    FileMark m_mark;
    bool m_adx = false;
    qint64 m_resumeAt = 0;
    QByteArray m_head;
    QByteArray m_before;

    LogIndex m_index;
    qsizetype m_damaged = 0;
    qsizetype m_tailDamaged = 0;
    QString m_error;
    qint64 m_lastReadBytes = 0;
    bool m_lastReadWhole = false;
};
