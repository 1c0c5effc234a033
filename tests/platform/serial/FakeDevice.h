#pragma once
// A serial device for what a pseudo-terminal cannot show: one that refuses
// writes, or whose output buffer stays full.
#include "SerialDevice.h"

#include <utility>

class FakeDevice : public SerialDevice
{
public:
    bool refuseWrites = false;
    qint64 waiting = 0; // bytes "still waiting to be sent"
    QByteArray written;
    QByteArray incoming;

    void open(const QString&, const PortSettings&) override { m_open = true; }
    void close() override
    {
        m_open = false;
        incoming.clear();
    }
    bool isOpen() const override { return m_open; }
    QByteArray readAll() override { return std::exchange(incoming, {}); }
    qint64 bytesAvailable() const override { return incoming.size(); }
    bool write(const QByteArray& bytes) override
    {
        if (refuseWrites)
            return false;
        written.append(bytes);
        return true;
    }
    qint64 bytesToWrite() const override { return waiting; }

    // The device receives bytes.
    void receive(const QByteArray& bytes)
    {
        incoming.append(bytes);
        emit readyRead();
    }

private:
    bool m_open = false;
};
