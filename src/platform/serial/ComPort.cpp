// SPDX-License-Identifier: GPL-3.0-or-later
#include "ComPort.h"

#include "ApdErrors.h"
#include "ComPortNames.h"
#include "DeviceFactory.h"
#include "ReceiveGathering.h"
#include "ReceiveSequence.h"
#include "SerialDevice.h"

#include <algorithm>
#include <typeinfo>

struct TApdComPort::Impl
{
    std::unique_ptr<SerialDevice> device;
    // The device was handed in by the owner: it serves every path.
    bool fixedDevice = false;
    const DeviceFactory* factory = nullptr;
    const ComPortNames* names = nullptr;
    ReceiveSequence receive;
    std::unique_ptr<ReceiveGathering> gathering;
    bool open = false;
    DeviceLostEvent onDeviceLost;
    StreamStartEvent onStreamStart;
    ErrorSink errorSink;
};

namespace {

std::unique_ptr<SerialDevice> deviceFor(const DeviceFactory* factory, const QString& path)
{
    return factory ? factory->forPath(path) : DeviceFactory().forPath(path);
}

} // namespace

TApdComPort::TApdComPort(QObject* owner) : TApdComPort(deviceFor(nullptr, {}), owner)
{
    d->fixedDevice = false;
}

TApdComPort::TApdComPort(std::unique_ptr<SerialDevice> device, QObject* owner)
    : QObject(owner), d(std::make_unique<Impl>())
{
    d->fixedDevice = true;
    d->receive.setErrorHandler(
        [this](const std::exception& error) { reportError(d->errorSink, error); });
    d->gathering = std::make_unique<ReceiveGathering>([this] { return takeReceivedBytes(); },
                                                      [this] { return d->open; });
    attachDevice(std::move(device));
}

void TApdComPort::attachDevice(std::unique_ptr<SerialDevice> device)
{
    if (d->device) {
        // The old device may be emitting right now (a handler of its loss
        // opened the port again): it goes at the next turn of the event loop.
        d->gathering->setDevice(nullptr);
        d->device->disconnect(this);
        d->device->close();
        SerialDevice* old = d->device.release();
        old->setParent(this); // goes with the port at the latest
        old->deleteLater();
    }
    d->device = std::move(device);
    SerialDevice* dev = d->device.get();
    d->gathering->setDevice(dev);
    connect(dev, &SerialDevice::linkChanged, this, [this](const LinkReport& report) {
        if (d->open)
            emit linkChanged(report);
    });
    dev->setErrorSink(d->errorSink);
    connect(dev, &SerialDevice::streamEnded, this, [this] {
        if (!d->open)
            return;
        // The bytes of the connection that ended are delivered; whatever
        // they left unfinished (a half line, part of a trigger's text) ends
        // with them.
        takeReceivedBytes();
        // A handler in a nested event loop (an error box) still has bytes
        // of the old connection to deliver: clearing would lose their
        // lines, so the unfinished one is left as it is then.
        if (!d->open || d->receive.isDelivering())
            return;
        d->receive.clear();
        raiseStreamStart();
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
            runGuarded(d->errorSink, [&] { handler(*this, reason); });
        }
    });
}

void TApdComPort::SetDeviceFactory(const DeviceFactory* factory)
{
    d->factory = factory;
}

void TApdComPort::SetPortNames(const ComPortNames* names)
{
    d->names = names;
}

const ComPortNames& TApdComPort::PortNames() const
{
    return d->names ? *d->names : ComPortNames::defaults();
}

const DeviceFactory* TApdComPort::GetDeviceFactory() const
{
    return d->factory;
}

DeviceCapabilities TApdComPort::Capabilities() const
{
    // An open port's device is the one for its path.
    if (d->fixedDevice || d->open)
        return d->device->capabilities();
    return deviceFor(d->factory, DevicePath())->capabilities();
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
    return PortNames().devicePath(m_settings.ComNumber);
}

void TApdComPort::SetOpen(bool open)
{
    if (open == d->open)
        return;
    if (!open) {
        d->open = false;
        d->gathering->reset();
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
    d->gathering->reset();
    if (!d->fixedDevice) {
        std::unique_ptr<SerialDevice> kind = deviceFor(d->factory, path);
        const SerialDevice& wanted = *kind;
        const SerialDevice& present = *d->device;
        if (typeid(wanted) != typeid(present))
            attachDevice(std::move(kind));
    }
    d->device->open(path, m_settings); // throws; the device is closed then
    d->open = true;
    raiseStreamStart();
    if (!d->open)
        return;
    // Bytes that reached the device before its first notification.
    if (d->device->bytesAvailable() > 0)
        takeReceivedBytes();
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

QByteArray TApdComPort::GetBlock(std::uint16_t count)
{
    QByteArray bytes;
    bytes.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        try {
            bytes.append(GetChar());
        } catch (const EAPDException&) {
            break; // past the event's last byte
        }
    }
    return bytes;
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

void TApdComPort::SetOnStreamStart(StreamStartEvent handler)
{
    d->onStreamStart = std::move(handler);
}

void TApdComPort::raiseStreamStart()
{
    if (d->onStreamStart) {
        const StreamStartEvent handler = d->onStreamStart;
        runGuarded(d->errorSink, [&] { handler(*this); });
    }
}

void TApdComPort::SetErrorSink(ErrorSink sink)
{
    d->errorSink = std::move(sink);
    d->device->setErrorSink(d->errorSink);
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
