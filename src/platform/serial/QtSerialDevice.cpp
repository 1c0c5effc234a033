#include "QtSerialDevice.h"

#include <QDeadlineTimer>

#include "ApdErrors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <QFile>
#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

std::string text(const QString& s)
{
    return s.toStdString();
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

QSerialPort::Parity toQt(TParity parity)
{
    switch (parity) {
    case TParity::pNone:
        return QSerialPort::NoParity;
    case TParity::pOdd:
        return QSerialPort::OddParity;
    case TParity::pEven:
        return QSerialPort::EvenParity;
    case TParity::pMark:
        return QSerialPort::MarkParity;
    case TParity::pSpace:
        return QSerialPort::SpaceParity;
    }
    return QSerialPort::NoParity;
}

// Why a device could not be opened by QSerialPort, as the port's open error:
// the matching kind of EOpenComm.
[[noreturn]] void throwOpenError(const QString& path, QSerialPort::SerialPortError error,
                                 const QString& detail)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        throw ENoDevice(text(QStringLiteral("Serial device %1 does not exist").arg(path)));
    case QSerialPort::PermissionError:
        if (deviceIsHeld(path))
            throw EAlreadyOpen(
                text(QStringLiteral("Serial device %1 is already in use by another program or port")
                         .arg(path)));
        if (deviceRefusesUser(path))
            throw EAccessDenied(text(
                QStringLiteral("No permission to use serial device %1 (%2)").arg(path, detail)));
        throw EHardware(
            text(QStringLiteral("No permission to use serial device %1 (%2)").arg(path, detail)));
    default:
        throw EHardware(
            text(QStringLiteral("Serial device %1 cannot be opened (%2)").arg(path, detail)));
    }
}

} // namespace

bool deviceIsHeld(const QString& path)
{
    // Held: the lock of another user of the device refused us. A device this
    // user may not read and write is not held, it is out of reach. The
    // superuser passes access() for any device, so its own open decides.
    const QByteArray name = QFile::encodeName(path);
    if (::access(name.constData(), R_OK | W_OK) != 0)
        return false;
    const int fd = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    return errno != EACCES && errno != EPERM;
}

bool deviceRefusesUser(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EACCES || errno == EPERM;
}

QtSerialDevice::QtSerialDevice(QObject* parent) : SerialDevice(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, [this] {
        if (!m_takingIn)
            emit readyRead();
    });
    connect(&m_port, &QSerialPort::errorOccurred, this, &QtSerialDevice::onError);
}

QtSerialDevice::~QtSerialDevice()
{
    m_port.disconnect(this);
    m_port.close();
}

void QtSerialDevice::open(const QString& path, const PortSettings& settings)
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

    close();
    m_port.setPortName(path);
    if (!m_port.open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError error = m_port.error();
        const QString detail = m_port.errorString();
        m_port.close();
        throwOpenError(path, error, detail);
    }
    try {
        applySettings(path, settings);
    } catch (...) {
        m_port.close();
        throw;
    }
    m_port.clearError();
    m_held = false;
}

void QtSerialDevice::applySettings(const QString& path, const PortSettings& settings)
{
    if (!m_port.setBaudRate(settings.Baud))
        throw baudRateError(path, settings.Baud);
    if (!m_port.setDataBits(QSerialPort::DataBits(settings.DataBits)))
        throw byteSizeError(path, settings.DataBits);
    if (!m_port.setParity(toQt(settings.Parity)))
        throw EDefault(text(QStringLiteral("Parity setting %1 is not supported by %2")
                                .arg(int(settings.Parity))
                                .arg(path)));
    if (!m_port.setStopBits(settings.StopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop))
        throw EDefault(text(QStringLiteral("%1 stop bits are not supported by %2")
                                .arg(settings.StopBits)
                                .arg(path)));

    const bool rtsCts = settings.HWFlow.has(HWFlowOptions::hwfUseRTS) ||
                        settings.HWFlow.has(HWFlowOptions::hwfRequireCTS);
    if (!m_port.setFlowControl(rtsCts ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl))
        throw EHardware(
            text(QStringLiteral("Hardware flow control cannot be set on %1").arg(path)));
    // A pseudo-terminal has no modem lines; raising DTR may fail there.
    if (settings.HWFlow.has(HWFlowOptions::hwfUseDTR))
        m_port.setDataTerminalReady(true);

    termios attributes{};
    const int fd = int(m_port.handle());
    if (::tcgetattr(fd, &attributes) != 0)
        throw EHardware(text(QStringLiteral("Line settings of %1 cannot be read").arg(path)));
    const auto sw = std::uint8_t(settings.SWFlowOptions);
    attributes.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
    if (sw & std::uint8_t(TSWFlowOptions::swfReceive))
        attributes.c_iflag |= IXOFF; // we send XOFF when our input fills up
    if (sw & std::uint8_t(TSWFlowOptions::swfTransmit))
        attributes.c_iflag |= IXON; // we stop sending on a received XOFF
    attributes.c_cc[VSTART] = cc_t(settings.XOnChar);
    attributes.c_cc[VSTOP] = cc_t(settings.XOffChar);
    if (::tcsetattr(fd, TCSANOW, &attributes) != 0)
        throw EHardware(
            text(QStringLiteral("Software flow control cannot be set on %1").arg(path)));
}

void QtSerialDevice::close()
{
    m_tail.clear();
    m_held = false;
    m_port.setReadBufferSize(0);
    if (!m_port.isOpen())
        return;
    // What the operator sent last (a pause character before Monitor closes
    // the port) still goes out; a line held by flow control is not waited
    // on for long.
    QDeadlineTimer deadline(500);
    while (m_port.bytesToWrite() > 0 && !deadline.hasExpired())
        if (!m_port.waitForBytesWritten(int(deadline.remainingTime())))
            break;
    m_port.close();
}

bool QtSerialDevice::isOpen() const
{
    return m_port.isOpen();
}

QByteArray QtSerialDevice::readAll()
{
    QByteArray bytes = std::move(m_tail);
    m_tail.clear();
    // Reading QSerialPort switches its read notifier on again, so it is
    // read only when it holds something (never while held).
    if (m_port.isOpen() && m_port.bytesAvailable() > 0)
        bytes.append(m_port.readAll());
    return bytes;
}

qint64 QtSerialDevice::bytesAvailable() const
{
    return m_tail.size() + (m_port.isOpen() ? m_port.bytesAvailable() : 0);
}

bool QtSerialDevice::write(const QByteArray& bytes)
{
    if (!m_port.isOpen())
        return false;
    return m_port.write(bytes) == bytes.size();
}

qint64 QtSerialDevice::bytesToWrite() const
{
    return m_port.isOpen() ? m_port.bytesToWrite() : 0;
}

qint64 QtSerialDevice::bytesWaiting() const
{
    int waiting = 0;
    if (!m_port.isOpen() || ::ioctl(int(m_port.handle()), FIONREAD, &waiting) != 0)
        return 0;
    return waiting;
}

void QtSerialDevice::setHold(bool hold)
{
    if (hold == m_held)
        return;
    m_held = hold;
    if (!m_port.isOpen())
        return;
    QSocketNotifier* notifier = readNotifier();
    if (hold) {
        // A full read buffer stops QSerialPort reading from the device
        // until the buffer is read. Its read notifier, where it can be
        // found, is stopped at once, which saves the wake-up that would
        // find the buffer full; then the device is read directly while
        // held, behind what QSerialPort had read.
        m_tail.append(m_port.readAll());
        m_port.setReadBufferSize(1);
        if (notifier)
            notifier->setEnabled(false);
        return;
    }
    m_port.setReadBufferSize(0); // QSerialPort reads again from the next event
    if (notifier)
        notifier->setEnabled(true);
    takeInWaiting();
}

void QtSerialDevice::takeInWaiting()
{
    if (bytesWaiting() <= 0)
        return;
    m_takingIn = true;
    m_port.waitForReadyRead(0); // a loss shows here
    m_takingIn = false;
}

void QtSerialDevice::fetchWaiting()
{
    if (!m_port.isOpen())
        return;
    if (!m_held) {
        takeInWaiting();
        return;
    }
    QSocketNotifier* notifier = readNotifier();
    if (!notifier || notifier->isEnabled()) {
        // QSerialPort reads for itself: let it take what waits.
        setHold(false);
        setHold(true);
        return;
    }
    const qint64 waiting = bytesWaiting();
    if (waiting <= 0)
        return;
    const qsizetype old = m_tail.size();
    m_tail.resize(old + qsizetype(waiting));
    const ssize_t got = ::read(int(m_port.handle()), m_tail.data() + old, size_t(waiting));
    const int error = errno;
    m_tail.resize(old + std::max<qsizetype>(0, qsizetype(got)));
    if (got < 0 && error != EAGAIN && error != EINTR)
        loseDevice(QString::fromLocal8Bit(std::strerror(error)));
}

QSocketNotifier* QtSerialDevice::readNotifier() const
{
    const int fd = int(m_port.handle());
    for (QSocketNotifier* n : m_port.findChildren<QSocketNotifier*>(Qt::FindDirectChildrenOnly))
        if (n->type() == QSocketNotifier::Read && n->socket() == fd)
            return n;
    return nullptr;
}

void QtSerialDevice::onError(QSerialPort::SerialPortError error)
{
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
        return;
    if (!m_port.isOpen())
        return;
    // The device keeps reporting the error until it is closed: close it at
    // the first report. What it received before still goes out.
    m_tail.append(m_port.readAll());
    loseDevice(m_port.errorString());
}

void QtSerialDevice::loseDevice(const QString& reason)
{
    m_port.close();
    m_held = false;
    if (!m_tail.isEmpty())
        emit readyRead();
    emit lost(reason);
}
