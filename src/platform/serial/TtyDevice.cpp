// SPDX-License-Identifier: GPL-3.0-or-later
#include "TtyDevice.h"

#include "ApdErrors.h"
#include "DeviceLock.h"
#include "TtySpeed.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

struct TtyDevice::Saved
{
    termios attributes{};
};

namespace {

std::string text(const QString& s)
{
    return s.toStdString();
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

EBaudRate baudRateError(const QString& path, int baud)
{
    return EBaudRate(text(QStringLiteral("Speed %1 is not supported by %2").arg(baud).arg(path)));
}

EByteSize byteSizeError(const QString& path, int bits)
{
    return EByteSize(
        text(QStringLiteral("Byte size of %1 bits is not supported by %2").arg(bits).arg(path)));
}

EAlreadyOpen busyError(const QString& path)
{
    return EAlreadyOpen(text(
        QStringLiteral("Serial device %1 is already in use by another program or port").arg(path)));
}

// The system refuses this user the device (its permissions, or a kernel
// file that cannot be written).
EAccessDenied deniedError(const QString& path, int error)
{
    return EAccessDenied(text(
        QStringLiteral("No permission to use serial device %1 (%2)").arg(path, systemText(error))));
}

// The line settings the device cannot take, before anything is opened.
void checkSettings(const QString& path, const PortSettings& settings)
{
    if (settings.Baud <= 0)
        throw baudRateError(path, settings.Baud);
    if (settings.DataBits < 5 || settings.DataBits > 8)
        throw byteSizeError(path, settings.DataBits);
    if (std::uint8_t(settings.Parity) > std::uint8_t(TParity::pSpace))
        throw EDefault(text(QStringLiteral("Parity setting %1 is not valid for %2")
                                .arg(int(settings.Parity))
                                .arg(path)));
    if (std::uint8_t(settings.SWFlowOptions) > std::uint8_t(TSWFlowOptions::swfBoth))
        throw EDefault(text(QStringLiteral("Software flow setting %1 is not valid for %2")
                                .arg(int(settings.SWFlowOptions))
                                .arg(path)));
    if (settings.StopBits != 1 && settings.StopBits != 2)
        throw EDefault(text(
            QStringLiteral("%1 stop bits are not valid for %2").arg(settings.StopBits).arg(path)));
}

// Errors of a read or write that mean the device is gone, not that it has
// nothing for us now.
bool meansGone(int error)
{
    return error != EAGAIN && error != EWOULDBLOCK && error != EINTR;
}

} // namespace

TtyDevice::TtyDevice(QObject* parent) : SerialDevice(parent) {}

TtyDevice::~TtyDevice()
{
    release();
}

void TtyDevice::open(const QString& path, const PortSettings& settings)
{
    checkSettings(path, settings);
    close();
    openDescriptor(path);
    try {
        applySettings(settings);
    } catch (...) {
        release();
        throw;
    }
    m_readNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, [this] {
        const qsizetype before = m_received.size();
        if (readWaiting() && m_received.size() > before)
            emit readyRead();
    });
    m_writeNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, [this] { writePending(); });
}

void TtyDevice::openDescriptor(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info{};
    if (::stat(name.constData(), &info) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            throw ENoDevice(text(QStringLiteral("Serial device %1 does not exist").arg(path)));
        if (error == EACCES)
            throw deniedError(path, error);
        throw EHardware(text(
            QStringLiteral("Serial device %1 cannot be opened (%2)").arg(path, systemText(error))));
    }

    // A device another program (or another port of this one) has locked is
    // busy, whichever form its lock has.
    // (A device named by a link is locked under its own name, as every
    // other program names it.)
    const QString real = QFileInfo(path).canonicalFilePath();
    const QString lockName = real.isEmpty() ? path : real;
    if (!DeviceLock::liveLockOf(lockName).isEmpty())
        throw busyError(path);
    auto lock = std::make_unique<QLockFile>(DeviceLock::ownDirectory() + QLatin1Char('/') +
                                            DeviceLock::fileName(lockName));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() == QLockFile::LockFailedError)
            throw busyError(path);
        throw EHardware(
            text(QStringLiteral("No permission to use serial device %1 (its lock file cannot be "
                                "written)")
                     .arg(path)));
    }

    const int fd = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == EBUSY)
            throw busyError(path);
        if (error == EACCES || error == EPERM)
            throw deniedError(path, error);
        if (error == ENOENT)
            throw ENoDevice(text(QStringLiteral("Serial device %1 does not exist").arg(path)));
        if (error == ENXIO || error == ENODEV)
            throw EBadId(text(QStringLiteral("Serial device %1 does not exist").arg(path)));
        throw EHardware(text(
            QStringLiteral("Serial device %1 cannot be opened (%2)").arg(path, systemText(error))));
    }
    auto saved = std::make_unique<Saved>();
    if (::tcgetattr(fd, &saved->attributes) != 0) {
        const int error = errno;
        ::close(fd);
        throw EHardware(text(
            QStringLiteral("Serial device %1 cannot be opened (%2)").arg(path, systemText(error))));
    }
    // Programs that do not look at lock files still find the device busy.
    if (::ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY) {
        const int error = errno;
        ::close(fd);
        throw EHardware(text(
            QStringLiteral("Serial device %1 cannot be opened (%2)").arg(path, systemText(error))));
    }
    m_fd = fd;
    m_path = path;
    m_device = info.st_rdev;
    m_saved = std::move(saved);
    m_lock = std::move(lock);
    m_held = false;
}

void TtyDevice::applySettings(const PortSettings& settings)
{
    termios t = m_saved->attributes;
    ::cfmakeraw(&t);
    t.c_cflag |= CREAD | CLOCAL;
    t.c_cflag &= ~tcflag_t(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
    switch (settings.DataBits) {
    case 5:
        t.c_cflag |= CS5;
        break;
    case 6:
        t.c_cflag |= CS6;
        break;
    case 7:
        t.c_cflag |= CS7;
        break;
    default:
        t.c_cflag |= CS8;
        break;
    }
    switch (settings.Parity) {
    case TParity::pNone:
        break;
    case TParity::pOdd:
        t.c_cflag |= PARENB | PARODD;
        break;
    case TParity::pEven:
        t.c_cflag |= PARENB;
        break;
    case TParity::pMark:
        t.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case TParity::pSpace:
        t.c_cflag |= PARENB | CMSPAR;
        break;
    }
    if (settings.StopBits == 2)
        t.c_cflag |= CSTOPB;
    const bool rtsCts = settings.HWFlow.has(HWFlowOptions::hwfUseRTS) ||
                        settings.HWFlow.has(HWFlowOptions::hwfRequireCTS);
    if (rtsCts)
        t.c_cflag |= CRTSCTS;

    const auto sw = std::uint8_t(settings.SWFlowOptions);
    t.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
    if (sw & std::uint8_t(TSWFlowOptions::swfReceive))
        t.c_iflag |= IXOFF; // we send XOFF when our input fills up
    if (sw & std::uint8_t(TSWFlowOptions::swfTransmit))
        t.c_iflag |= IXON; // we stop sending on a received XOFF
    t.c_cc[VSTART] = cc_t(settings.XOnChar);
    t.c_cc[VSTOP] = cc_t(settings.XOffChar);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;

    const speed_t speed = speed_t(TtySpeed::standard(settings.Baud));
    if (speed != 0 && (::cfsetispeed(&t, speed) != 0 || ::cfsetospeed(&t, speed) != 0))
        throw baudRateError(m_path, settings.Baud);
    if (::tcsetattr(m_fd, TCSANOW, &t) != 0)
        throw EHardware(text(QStringLiteral("Line settings of %1 cannot be set (%2)")
                                 .arg(m_path, systemText(errno))));
    if (speed == 0 && !TtySpeed::setOther(m_fd, settings.Baud))
        throw baudRateError(m_path, settings.Baud);
    // The driver keeps what it cannot do (a pseudo-terminal keeps 8 bits).
    termios check{};
    if (::tcgetattr(m_fd, &check) != 0)
        throw EHardware(text(QStringLiteral("Line settings of %1 cannot be read").arg(m_path)));
    if ((check.c_cflag & CSIZE) != (t.c_cflag & CSIZE))
        throw byteSizeError(m_path, settings.DataBits);
    if (rtsCts && !(check.c_cflag & CRTSCTS))
        throw EHardware(
            text(QStringLiteral("Hardware flow control cannot be set on %1").arg(m_path)));
    // A pseudo-terminal has no modem lines; raising DTR may fail there.
    if (settings.HWFlow.has(HWFlowOptions::hwfUseDTR)) {
        int dtr = TIOCM_DTR;
        ::ioctl(m_fd, TIOCMBIS, &dtr);
    }
}

void TtyDevice::close()
{
    if (m_fd < 0) {
        m_received.clear();
        return;
    }
    // What the operator sent last (a pause character before Monitor closes
    // the port) still goes out; a line held by flow control is not waited
    // on for long.
    QDeadlineTimer deadline(500);
    while (!m_pending.isEmpty() && !deadline.hasExpired()) {
        pollfd p{m_fd, POLLOUT, 0};
        if (::poll(&p, 1, int(deadline.remainingTime())) <= 0 || (p.revents & (POLLERR | POLLHUP)))
            break;
        const ssize_t n = ::write(m_fd, m_pending.constData(), size_t(m_pending.size()));
        if (n < 0 && meansGone(errno))
            break;
        if (n > 0)
            m_pending.remove(0, qsizetype(n));
    }
    release();
}

void TtyDevice::release()
{
    // A notifier may be emitting right now (the device went away while it
    // was read): it goes at the next turn of the event loop, or with this.
    for (QSocketNotifier** notifier : {&m_readNotifier, &m_writeNotifier}) {
        if (!*notifier)
            continue;
        (*notifier)->setEnabled(false);
        (*notifier)->disconnect(this);
        (*notifier)->deleteLater();
        *notifier = nullptr;
    }
    if (m_fd >= 0) {
        if (m_saved)
            ::tcsetattr(m_fd, TCSANOW, &m_saved->attributes);
        ::ioctl(m_fd, TIOCNXCL);
        ::close(m_fd);
    }
    m_fd = -1;
    m_saved.reset();
    m_lock.reset(); // removes the lock file
    m_received.clear();
    m_pending.clear();
    m_held = false;
}

bool TtyDevice::isOpen() const
{
    return m_fd >= 0;
}

bool TtyDevice::readWaiting()
{
    if (m_fd < 0)
        return false;
    int waiting = 0;
    if (::ioctl(m_fd, FIONREAD, &waiting) != 0 || waiting <= 0)
        waiting = 4096;
    const qsizetype old = m_received.size();
    m_received.resize(old + waiting);
    const ssize_t got = ::read(m_fd, m_received.data() + old, size_t(waiting));
    const int error = errno;
    m_received.resize(old + (got > 0 ? qsizetype(got) : 0));
    if (got > 0 || (got < 0 && !meansGone(error)))
        return true;
    // End of file (a hang-up) or an error: the device is gone.
    loseDevice(got == 0 ? 0 : error);
    return false;
}

QByteArray TtyDevice::readAll()
{
    return std::exchange(m_received, {});
}

qint64 TtyDevice::bytesAvailable() const
{
    return m_received.size();
}

bool TtyDevice::write(const QByteArray& bytes)
{
    if (m_fd < 0)
        return false;
    m_pending.append(bytes);
    writePending();
    return m_fd >= 0;
}

void TtyDevice::writePending()
{
    while (m_fd >= 0 && !m_pending.isEmpty()) {
        const ssize_t n = ::write(m_fd, m_pending.constData(), size_t(m_pending.size()));
        if (n > 0) {
            m_pending.remove(0, qsizetype(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // the system's queue is full (or the device is going: the read side says so)
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(!m_pending.isEmpty());
}

qint64 TtyDevice::bytesToWrite() const
{
    return m_fd >= 0 ? m_pending.size() : 0;
}

qint64 TtyDevice::bytesWaiting() const
{
    int waiting = 0;
    if (m_fd < 0 || ::ioctl(m_fd, FIONREAD, &waiting) != 0)
        return 0;
    return waiting;
}

void TtyDevice::setHold(bool hold)
{
    if (hold == m_held)
        return;
    m_held = hold;
    if (m_fd < 0)
        return;
    m_readNotifier->setEnabled(!hold);
    if (!hold)
        readWaiting(); // a loss shows here
}

void TtyDevice::fetchWaiting()
{
    if (m_fd < 0)
        return;
    // With nothing waiting, a hang-up while held shows at the release.
    if (bytesWaiting() > 0 || !m_held)
        readWaiting();
}

QString deviceLossReason(const DeviceAtLoss& device)
{
    // The far end of a pseudo-terminal closing takes the node with it: that
    // is a hang-up. Any other device whose node went (or names another
    // device now) was taken from the system.
    if (!device.pseudoTerminal && !device.nodeRemains)
        return QStringLiteral("the device was removed");
    if (device.error == 0 || device.error == EIO || device.pseudoTerminal)
        return QStringLiteral("the device hung up");
    return systemText(device.error);
}

void TtyDevice::loseDevice(int error)
{
    struct stat info{};
    const QByteArray name = QFile::encodeName(m_path);
    const bool remains = ::stat(name.constData(), &info) == 0 && info.st_rdev == m_device;
    // Pseudo-terminal slaves have majors 136 to 143.
    const bool pty = major(m_device) >= 136 && major(m_device) <= 143;
    const QString reason = deviceLossReason({pty, remains, error});
    QByteArray tail = std::move(m_received);
    release();
    m_received = std::move(tail); // for the last readAll()
    if (!m_received.isEmpty())
        emit readyRead();
    emit lost(reason);
}

TtyDevice::Probe TtyDevice::probe(const QString& path)
{
    if (path.isEmpty())
        return Probe::Failed;
    TtyDevice device;
    try {
        device.openDescriptor(path);
    } catch (const EAlreadyOpen&) {
        return Probe::Busy;
    } catch (const EAccessDenied&) {
        return Probe::Denied;
    } catch (const EAPDException&) {
        return Probe::Failed;
    }
    device.release();
    return Probe::Opened;
}
