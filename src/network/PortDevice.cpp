/*
 * Puts one device under the port and passes its calls on to either a serial device or a network
 * node. Each open() closes the device in use and chooses again from the path; reads, writes and
 * holds then go to that choice until the next open(). Signals come back the other way, filtered by
 * the same choice.
 */
#include "PortDevice.h"

#include "NodeAddress.h"
#include "NodeSocketDevice.h"
#include "QtSerialDevice.h"

namespace {

class SerialOrNodeDevice : public SerialDevice
{
public:
    SerialOrNodeDevice() : m_serial(new QtSerialDevice(this)), m_node(new NodeSocketDevice(this))
    {
        for (SerialDevice* device : {m_serial, m_node}) {
            connect(device, &SerialDevice::readyRead, this, [this, device] {
                // Checked when the signal arrives, not when it is connected, so a device no longer
                // chosen cannot announce data or a loss for the one in use.
                if (device == m_active)
                    emit readyRead();
            });
            connect(device, &SerialDevice::lost, this, [this, device](const QString& reason) {
                if (device == m_active)
                    emit lost(reason);
            });
        }
    }

    void open(const QString& path, const PortSettings& settings) override
    {
        // Must come before the switch; afterwards m_active no longer leads to the old device.
        m_active->close();
        m_active = NodeAddress::isNodePath(path) ? static_cast<SerialDevice*>(m_node)
                                                 : static_cast<SerialDevice*>(m_serial);
        m_active->open(path, settings);
    }
    void close() override { m_active->close(); }
    bool isOpen() const override { return m_active->isOpen(); }
    QByteArray readAll() override { return m_active->readAll(); }
    qint64 bytesAvailable() const override { return m_active->bytesAvailable(); }
    bool write(const QByteArray& bytes) override { return m_active->write(bytes); }
    qint64 bytesToWrite() const override { return m_active->bytesToWrite(); }
    qint64 bytesWaiting() const override { return m_active->bytesWaiting(); }
    void setHold(bool hold) override { m_active->setHold(hold); }
    void fetchWaiting() override { m_active->fetchWaiting(); }

private:
    SerialDevice* m_serial;
    SerialDevice* m_node;
    // Declared after m_serial because members are initialised in order; it is never null, so calls
    // before the first open() go to the serial device.
    SerialDevice* m_active = m_serial;
};

} // namespace

std::unique_ptr<SerialDevice> makePortDevice()
{
    return std::make_unique<SerialOrNodeDevice>();
}
