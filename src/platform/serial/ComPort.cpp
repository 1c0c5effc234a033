#include "ComPort.h"

#include "ApdErrors.h"
#include "ComPortNames.h"
#include "ErrorBox.h"
#include "PortDevice.h"
#include "ReceiveSequence.h"
#include "SerialDevice.h"

#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {

// Received bytes are gathered this long before they are looked at, or until
// this many wait: a line arriving in many small pieces is handled in one go,
// which costs far less than handling each piece, and the delay is not to be
// seen. A flood is handled as it comes, so nothing piles up.
constexpr std::chrono::milliseconds GatherTime{40};
constexpr qint64 GatherBytes = 4096;
// While the node sends line after line (a gathering brought more than anyone
// types in one), the next gathering is longer: each wake-up costs more than
// the bytes it takes, and no one sees when a line in a stream began. Typed
// characters the far end echoes keep the short gathering.
constexpr std::chrono::milliseconds StreamGatherTime{120};
constexpr qint64 StreamBytes = 32;

} // namespace

struct TApdComPort::Impl
{
    std::unique_ptr<SerialDevice> device;
    ReceiveSequence receive;
    QTimer gather;
    bool open = false;
    // The last bytes came in faster than a gathering takes them.
    bool busy = false;
    DeviceLostEvent onDeviceLost;
};

// A serial device, or a network node when the port's path is telnet:// or tcp://.
TApdComPort::TApdComPort(QObject* owner) : TApdComPort(makePortDevice(), owner) {}

TApdComPort::TApdComPort(std::unique_ptr<SerialDevice> device, QObject* owner)
    : QObject(owner), d(std::make_unique<Impl>())
{
    d->device = std::move(device);
    SerialDevice* dev = d->device.get();

    d->receive.setErrorHandler([](const std::exception& error) { ErrorBox::showException(error); });
    d->gather.setSingleShot(true);
    connect(&d->gather, &QTimer::timeout, this, [this] {
        d->device->fetchWaiting();
        const qsizetype took = takeReceivedBytes();
        d->busy = took >= GatherBytes;
        // While text trickles in, the next piece is fetched at the end of the
        // next gathering, without a wake-up for each piece; a gathering that
        // brings nothing ends it. A busy line is read as it comes.
        if (!d->open || d->gather.isActive())
            return;
        if (took > 0 && !d->busy && d->device->bytesWaiting() == 0) {
            d->gather.start(took >= StreamBytes ? StreamGatherTime : GatherTime);
            return;
        }
        endGathering();
        if (d->device->bytesAvailable() > 0)
            takeReceivedBytes();
    });
    connect(dev, &SerialDevice::readyRead, this, [this] {
        if (d->device->bytesAvailable() >= GatherBytes) {
            endGathering();
            takeReceivedBytes();
            d->busy = true;
        } else if (!d->gather.isActive()) {
            d->gather.start(GatherTime);
            // The device need not wake the program for every piece of a
            // line that trickles in: the pieces wait with the system until
            // the gathering ends. Not on a busy line, where every piece is
            // taken as it comes.
            if (!d->busy && d->device->bytesWaiting() == 0)
                d->device->setHold(true);
        }
    });
    connect(dev, &SerialDevice::lost, this, [this](const QString& reason) {
        if (!d->open)
            return;
        // What arrived before the loss is still delivered (unless a handler
        // is in a nested event loop, an error box say: then it goes with the
        // port).
        takeReceivedBytes();
        if (!d->open)
            return;
        SetOpen(false);
        if (d->onDeviceLost) {
            const DeviceLostEvent handler = d->onDeviceLost;
            ErrorBox::guarded([&] { handler(*this, reason); });
        }
    });
}

TApdComPort::~TApdComPort()
{
    if (d->device) {
        d->device->disconnect(this);
        d->device->close();
    }
}

bool TApdComPort::Open() const
{
    return d->open;
}

QString TApdComPort::DevicePath() const
{
    return ComPortNames::devicePath(m_settings.ComNumber);
}

void TApdComPort::SetOpen(bool open)
{
    if (open == d->open)
        return;
    if (!open) {
        d->open = false;
        d->gather.stop();
        d->device->close();
        d->receive.clear();
        return;
    }

    if (m_settings.ComNumber == 0)
        throw ENoPortSelected("No serial port is selected (port number 0)");
    const QString path = DevicePath();
    if (path.isEmpty())
        throw EBadId(QStringLiteral("There is no serial device for COM%1")
                         .arg(m_settings.ComNumber)
                         .toStdString());
    d->receive.clear();
    d->busy = false;
    d->device->open(path, m_settings); // throws; the device is closed then
    d->open = true;
    // Bytes that reached the device before its first notification.
    if (d->device->bytesAvailable() > 0)
        takeReceivedBytes();
}

void TApdComPort::endGathering()
{
    d->gather.stop();
    d->device->setHold(false);
}

qsizetype TApdComPort::takeReceivedBytes()
{
    // A handler may run a nested event loop; the device does not announce
    // what it reads meanwhile a second time, so the outermost call goes on
    // until the device has nothing more.
    qsizetype took = 0;
    do {
        if (!d->open)
            return took;
        const QByteArray bytes = d->device->readAll();
        took += bytes.size();
        d->receive.append(bytes);
        d->receive.process();
    } while (!d->receive.isDelivering() && d->open && d->device->bytesAvailable() > 0);
    return took;
}

std::uint16_t TApdComPort::AddDataTrigger(const QByteArray& text, bool ignoreCase)
{
    return d->receive.addTrigger(text, ignoreCase);
}

int TApdComPort::TriggerCount() const
{
    return d->receive.triggerCount();
}

char TApdComPort::GetChar()
{
    return d->receive.getChar();
}

void TApdComPort::PutChar(char c)
{
    if (!d->open || !d->device->isOpen() || d->device->bytesToWrite() >= m_settings.OutSize ||
        !d->device->write(QByteArray(1, c)))
        throw ESerialIO("Failed to put entire block");
}

std::uint32_t TApdComPort::OutBuffFree() const
{
    if (!d->open)
        return m_settings.OutSize;
    const qint64 waiting = d->device->bytesToWrite();
    return std::uint32_t(std::max<qint64>(0, qint64(m_settings.OutSize) - waiting));
}

// The receive sequence keeps the handler it runs alive, so a handler may
// replace itself while it runs.
void TApdComPort::SetOnTriggerAvail(TriggerAvailEvent handler)
{
    if (!handler) {
        d->receive.setAvailHandler({});
        return;
    }
    d->receive.setAvailHandler(
        [this, handler = std::move(handler)](std::uint16_t count) { handler(*this, count); });
}

void TApdComPort::SetOnTriggerData(TriggerDataEvent handler)
{
    if (!handler) {
        d->receive.setDataHandler({});
        return;
    }
    d->receive.setDataHandler([this, handler = std::move(handler)](std::uint16_t triggerHandle) {
        handler(*this, triggerHandle);
    });
}

void TApdComPort::SetOnDeviceLost(DeviceLostEvent handler)
{
    d->onDeviceLost = std::move(handler);
}

int TApdComPort::AddAvailReceiver(TriggerAvailEvent receiver)
{
    return d->receive.addAvailReceiver(
        [this, receiver = std::move(receiver)](std::uint16_t count) { receiver(*this, count); });
}

void TApdComPort::RemoveAvailReceiver(int id)
{
    d->receive.removeAvailReceiver(id);
}
