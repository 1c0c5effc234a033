// SPDX-License-Identifier: GPL-3.0-or-later
#include "StationLog.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The size readAdi asks for at a time, 1 MiB. Its buffer grows by up to this much until a pass
// consumes something.
constexpr qint64 ChunkBytes = 1 << 20;
// Tested after a pass that consumed nothing, so with full chunks from an empty buffer the drop
// comes at 33 MiB, not at 32.
constexpr qint64 MaxRecordBytes = 32 << 20;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

// One read and all it needs, so that run() touches no member of StationLog and needs no lock:
// startRead fills it, the pool's thread runs it, and finishRead takes the results once run() has
// returned.
struct StationLog::Read
{
    // What the read before left.
    QString path;
    // The value of m_generation when the read began; finishRead drops the results when setFile has
    // raised it since.
    int generation = 0;
    bool whole = true; // read it whole whatever the file is
    quint64 inode = 0;
    qint64 resumeAt = 0;
    QByteArray head;
    QByteArray before;

    // What this read found.
    QString error;
    FileMark mark;
    bool adx = false;
    LogIndex::Calls calls;
    LogIndex::Calls tail;
    qsizetype damaged = 0;
    qsizetype tailDamaged = 0;
    qint64 bytesRead = 0;

    void run();

private:
    QByteArray readAt(int fd, qint64 offset, qint64 size);
    void readAdi(int fd, qint64 from);
};

// Repeats pread until size bytes are there, because one call may give fewer. The result is shorter
// at the end of the file or on an error, and empty where nothing could be read, which readAdi
// takes as the end.
QByteArray StationLog::Read::readAt(int fd, qint64 offset, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, bytes.data() + got, size_t(size - got), offset + got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    bytesRead += got;
    return bytes;
}

void StationLog::Read::run()
{
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the check for a
    // regular file below then refuses it.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = systemError(errno);
        return;
    }
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? QStringLiteral("it is a folder")
                                    : QStringLiteral("it is not a regular file");
        ::close(fd);
        return;
    }
    // Taken before any byte is read. Records appended during the read change the size, so the next
    // markOf() differs from this mark and the file is read again.
    mark = {quint64(st.st_ino), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
    const QByteArray start = readAt(fd, 0, CheckBytes);
    adx = AdifReader::looksLikeAdx(start);
    // The old start is kept aside for the comparison, since head must hold the new one for the
    // next read.
    const QByteArray headBefore = head;
    head = start;
    if (!whole) {
        // Only records added: the same file, no shorter, the same at its
        // start and before where the last read ended.
        whole = adx || mark.inode != inode || mark.size < resumeAt ||
                start.first(std::min(start.size(), headBefore.size())) != headBefore ||
                (resumeAt > 0 && readAt(fd, resumeAt - before.size(), before.size()) != before);
    }
    if (adx) {
        QFile file;
        if (file.open(fd, QIODevice::ReadOnly)) {
            // All the QSOs go to calls, whatever the flag says, so tail stays empty for an .adx.
            const AdifReader::AdxResult result =
                AdifReader::readAdx(file, [this](LogQso&& qso, bool) { calls.add(qso); });
            bytesRead += file.pos();
            damaged = result.damaged;
            if (!result.error.isEmpty())
                error = result.error;
        }
        // QFile does not own a descriptor it was given, so the close after this block is still
        // needed.
        file.close();
    } else {
        readAdi(fd, whole ? 0 : resumeAt);
    }
    ::close(fd);
}

// Keeps in buffer the bytes from offset on that no pass has consumed, so the next chunk starts at
// offset + buffer.size(). With 1,048,576 bytes read and 1,048,000 consumed, 576 stay, offset is
// 1,048,000 and the next chunk is read at 1,048,576.
void StationLog::Read::readAdi(int fd, qint64 from)
{
    const auto sink = [this](LogQso&& qso, bool complete) { (complete ? calls : tail).add(qso); };
    QByteArray buffer;
    qint64 offset = from; // of buffer's first byte in the file
    while (true) {
        const QByteArray chunk = readAt(fd, offset + buffer.size(), ChunkBytes);
        const bool end = chunk.isEmpty();
        buffer += chunk;
        // A resumed read starts past 0, so its buffer is not announced as the start of the file.
        const AdifReader::Pass pass = AdifReader::readAdi(buffer, offset == 0, end, sink);
        damaged += pass.damaged;
        tailDamaged += pass.tailDamaged;
        if (end) {
            // Bytes left unconsumed at the end are not counted in, so the next read gets them
            // again together with what was added.
            resumeAt = offset + pass.consumed;
            break;
        }
        if (pass.consumed == 0 && buffer.size() > MaxRecordBytes) {
            // No record is this long: passed over, counted, read on after it.
            ++damaged;
            offset += buffer.size();
            buffer.clear();
            continue;
        }
        buffer.remove(0, pass.consumed);
        offset += pass.consumed;
    }
    // The up to 64 bytes that end at resumeAt: 936 to 999 for 1000, 0 to 39 for 40. They come from
    // the buffer if it still reaches back that far, else from the file again.
    const qint64 beforeStart = std::max<qint64>(0, resumeAt - CheckBytes);
    before = beforeStart >= offset ? buffer.sliced(beforeStart - offset, resumeAt - beforeStart)
                                   : readAt(fd, beforeStart, resumeAt - beforeStart);
}

StationLog::StationLog(QObject* parent) : QObject(parent)
{
    // One thread, so reads cannot overlap even if several were started.
    m_pool.setMaxThreadCount(1);
    m_poll.setInterval(PollMilliseconds);
    connect(&m_poll, &QTimer::timeout, this, &StationLog::maybeChanged);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &StationLog::maybeChanged);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &StationLog::maybeChanged);
}

StationLog::~StationLog()
{
    // The running read posts its result to this object, so it must end first. A finishRead still
    // queued then is discarded with the object.
    m_pool.waitForDone();
}

// Forgets all that belongs to the file before, so that the first read of the new one is whole. The
// same path is taken again while nothing is loaded; that is how an empty path at start still sets
// m_loaded and sends the signals.
void StationLog::setFile(const QString& path)
{
    if (path == m_path && m_loaded)
        return;
    m_path = path;
    // Makes a read still under way stale. It cannot be stopped, but finishRead will ignore it.
    ++m_generation;
    m_loaded = false;
    m_haveQsos = false;
    m_mark = {};
    m_adx = false;
    m_resumeAt = 0;
    m_head.clear();
    m_before.clear();
    m_damaged = 0;
    m_tailDamaged = 0;
    m_error.clear();
    m_index.replace({}, {});
    watch();
    if (m_path.isEmpty()) {
        m_loaded = true; // nothing to wait for
        m_poll.stop();
        emit changed();
        emit neededChanged();
        return;
    }
    m_poll.start();
    if (m_reading)
        m_again = true; // read when the read of the file before is done
    else
        startRead();
}

void StationLog::setCountryLookup(LogIndex::CountryLookup lookup)
{
    m_index.setCountryLookup(std::move(lookup));
    emit neededChanged();
}

void StationLog::checkNow()
{
    maybeChanged();
}

// Must build the mark just as run() does, or each poll would see a change. A file that is not
// there gives the default mark, which is also what a failed open leaves, so a missing file is not
// read again at each poll.
StationLog::FileMark StationLog::markOf() const
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(m_path).constData(), &st) != 0)
        return {};
    return {quint64(st.st_ino), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

// The one way in for the watcher, the timer and checkNow. Changes seen during a read are folded
// into m_again and looked at once when it ends.
void StationLog::maybeChanged()
{
    if (m_path.isEmpty())
        return;
    watch(); // a file renamed over the old one is watched anew
    if (m_reading) {
        m_again = true;
        return;
    }
    if (!m_loaded || markOf() != m_mark)
        startRead();
}

// Can be called at any time: it drops paths of another file and adds what is absent. The watcher
// forgets a file that was removed or replaced, so the list is then empty and the path is added
// again once it exists.
void StationLog::watch()
{
    if (const QStringList files = m_watcher.files();
        !files.isEmpty() && (files.size() != 1 || files.first() != m_path))
        m_watcher.removePaths(files);
    const QString folder = m_path.isEmpty() ? QString() : QFileInfo(m_path).absolutePath();
    if (const QStringList folders = m_watcher.directories();
        !folders.isEmpty() && (folders.size() != 1 || folders.first() != folder))
        m_watcher.removePaths(folders);
    if (m_path.isEmpty())
        return;
    if (m_watcher.files().isEmpty() && QFileInfo::exists(m_path))
        m_watcher.addPath(m_path);
    if (m_watcher.directories().isEmpty() && QFileInfo::exists(folder))
        m_watcher.addPath(folder);
}

void StationLog::startRead()
{
    auto read = std::make_shared<Read>();
    read->path = m_path;
    read->generation = m_generation;
    // Without a successful read there is nothing to append to.
    read->whole = !m_haveQsos || m_adx;
    read->inode = m_mark.inode;
    read->resumeAt = m_resumeAt;
    read->head = m_head;
    read->before = m_before;
    m_reading = true;
    m_again = false;
    m_pool.start([this, read] {
        read->run();
        // Queued, so finishRead runs on this object's thread and m_index is changed there alone.
        QMetaObject::invokeMethod(
            this, [this, read] { finishRead(read); }, Qt::QueuedConnection);
    });
}

void StationLog::finishRead(std::shared_ptr<Read> read)
{
    m_reading = false;
    if (read->generation != m_generation) {
        // Another file was chosen meanwhile: read that one.
        if (m_again)
            maybeChanged();
        return;
    }
    m_loaded = true;
    m_lastReadBytes = read->bytesRead;
    m_lastReadWhole = read->whole;
    // Stored after a failure too. A failed open leaves inode 0, so the next read does not match
    // and is whole.
    m_mark = read->mark;
    // An .adx with an error still goes to the other branch, as the QSOs before the damage were
    // read and are kept.
    if (!read->error.isEmpty() && !read->adx) {
        m_error = tr("Cannot read %1: %2.").arg(m_path, read->error);
    } else {
        m_error = read->error.isEmpty() ? QString()
                                        : tr("%1 is damaged from %2 on.").arg(m_path, read->error);
        m_adx = read->adx;
        m_resumeAt = read->resumeAt;
        m_head = read->head;
        m_before = read->before;
        if (read->whole) {
            m_index.replace(std::move(read->calls), std::move(read->tail));
            m_damaged = read->damaged;
        } else {
            m_index.append(read->calls, std::move(read->tail));
            // Added up over appended parts, while m_tailDamaged is replaced below: the tail is
            // read anew each time and would be counted twice.
            m_damaged += read->damaged;
        }
        m_tailDamaged = read->tailDamaged;
        m_haveQsos = true;
    }
    emit changed();
    emit neededChanged();
    if (m_again)
        maybeChanged();
}

Needed StationLog::neededFor(QByteArrayView call, Band band, Mode mode,
                             const QString& country) const
{
    // m_haveQsos stays true when a later read fails, so answers go on from the QSOs read before.
    if (m_path.isEmpty() || !m_haveQsos)
        return Needed::Nothing;
    return m_index.neededFor(call, band, mode, country);
}
