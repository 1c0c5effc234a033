// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpotLog.h"

#include "Spot.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Appends spots as CSV lines to one file that stays open between calls. open() has to come first:
// it checks the file, finds out how it ends and puts the header into an empty one. append() then
// builds a line with csvLine() and sends it through writeLine(). m_lineOpen is shared by open()
// and writeLine(): while it is true the file ends inside a line, and the next write begins with a
// line break.
SpotLog::~SpotLog()
{
    close();
}

QString SpotLog::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Tarvik16/spots.csv");
}

const char* SpotLog::header()
{
    return "received_utc,spotter,frequency_khz,dx_call,comment,band,mode,country\n";
}

bool SpotLog::open(const QString& path)
{
    // Gives back the descriptor of an earlier log before m_fd is overwritten.
    close();
    m_path = path;
    m_error.clear();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray name = QFile::encodeName(path);
    // Only a regular file is a log: a FIFO would block the open until a
    // reader came, a device would take the lines somewhere else. Checked
    // before the open and again on the descriptor.
    struct stat st
    {
    };
    const QString notRegular = QStringLiteral("it is not a regular file");
    // A failing stat() is no error here: the file may not exist yet, and O_CREAT below makes it.
    if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        m_error = notRegular;
        return false;
    }
    m_fd = ::open(name.constData(),
                  O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close();
        m_error = notRegular;
        return false;
    }
    // How the file ends: empty (a header goes first), unfinished, or whole.
    m_lineOpen = false;
    bool empty = true;
    if (st.st_size > 0) {
        empty = false;
        // m_fd is open for writing alone, so the last byte needs a descriptor of its own. If it
        // cannot be read, the file counts as ending with a whole line.
        const int reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        char last = '\n';
        if (reader >= 0) {
            if (::pread(reader, &last, 1, st.st_size - 1) != 1)
                last = '\n';
            ::close(reader);
        }
        m_lineOpen = last != '\n';
    }
    if (empty && !writeLine(header()))
        return false;
    return true;
}

void SpotLog::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

QByteArray SpotLog::csvLine(const QStringList& fields)
{
    QByteArray line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        QByteArray f = fields[i].toUtf8();
        if (f.contains(',') || f.contains('"') || f.contains('\n') || f.contains('\r')) {
            // Doubled before the outer quotes go on, or those would be doubled too: a "b", c
            // becomes "a ""b"", c".
            f.replace("\"", "\"\"");
            f = '"' + f + '"';
        }
        line += f;
    }
    line += '\n';
    return line;
}

bool SpotLog::append(const Spot& spot, const QString& country, const QDateTime& receivedUtc)
{
    if (m_fd < 0) {
        m_error = QStringLiteral("The spot log is not open");
        return false;
    }
    // The fields must keep the order of the columns in header().
    return writeLine(csvLine({
        receivedUtc.toUTC().toString(Qt::ISODate),
        QString::fromLatin1(spot.spotter),
        QString::fromLatin1(spot.frequency),
        QString::fromLatin1(spot.call),
        QString::fromLatin1(spot.comment),
        BandPlan::name(spot.band),
        BandPlan::name(spot.mode),
        country,
    }));
}

bool SpotLog::writeLine(QByteArray line)
{
    if (m_lineOpen)
        line.prepend('\n');
    ssize_t written = 0;
    // The whole line goes in one write, repeated just when a signal stopped it before any byte was
    // written.
    do {
        written = ::write(m_fd, line.constData(), std::size_t(line.size()));
    } while (written < 0 && errno == EINTR);
    if (written == line.size()) {
        m_lineOpen = false;
        return true;
    }
    // A failed write added nothing, so m_lineOpen keeps its value.
    if (written < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
    } else {
        // Part of the line went: the file now ends inside it.
        if (written > 0)
            m_lineOpen = line.at(written - 1) != '\n';
        m_error = QStringLiteral("The disk took only part of a line");
    }
    return false;
}
