// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A serial device for what a pseudo-terminal cannot show: one that refuses
// writes, or whose output buffer stays full, one whose hold and waiting
// bytes a test sets and watches, and one of any kind (its capabilities),
// lost or reporting its link as the test says.
#include "SerialDevice.h"

#include <memory>
#include <utility>
#include <vector>

class FakeDevice : public SerialDevice
{
public:
    bool refuseWrites = false;
    qint64 waiting = 0; // bytes "still waiting to be sent"
    QByteArray written;
    QByteArray incoming;   // taken in, for readAll()
    QByteArray withSystem; // arrived and not taken in yet (bytesWaiting())
    bool held = false;
    std::vector<bool> holds; // every setHold() call, in order
    DeviceCapabilities can;  // what it says it can do

    void open(const QString&, const PortSettings&) override { m_open = true; }
    void close() override
    {
        m_open = false;
        held = false;
        incoming.clear();
        withSystem.clear();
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
    qint64 bytesWaiting() const override { return withSystem.size(); }
    void setHold(bool hold) override
    {
        holds.push_back(hold);
        held = hold;
        if (!hold)
            fetchWaiting();
    }
    void fetchWaiting() override { incoming.append(std::exchange(withSystem, {})); }
    DeviceCapabilities capabilities() const override { return can; }

    // The device goes away, as a pulled adapter does: closed, then lost.
    void goAway(const QString& reason)
    {
        close();
        emit lost(reason);
    }
    void reportLink(const LinkReport& report) { emit linkChanged(report); }

    // The device receives bytes: taken in and announced, or, while held,
    // left with the system.
    void receive(const QByteArray& bytes)
    {
        if (held) {
            withSystem.append(bytes);
            return;
        }
        incoming.append(bytes);
        emit readyRead();
    }

private:
    bool m_open = false;
};

// Makes fake devices for a kind of a DeviceFactory; `made` is the last one.
inline auto fakeDeviceMaker(FakeDevice*& made)
{
    return [&made] {
        auto device = std::make_unique<FakeDevice>();
        made = device.get();
        return device;
    };
}
