// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When a port takes what its device received. Taking costs more than the
// bytes it takes, so a line that arrives in many small pieces is gathered and
// taken in one go; the delay is not to be seen. The rules:
//
//  - bytes announced on a quiet line start a gathering of GatherTime; the
//    device is held meanwhile (the pieces wait with the system, no wake-up
//    for each), unless more already waits there;
//  - when a gathering ends, what waits is taken. If it brought something
//    (and not a flood) and nothing more waits, the next gathering follows at
//    once, StreamGatherTime long when it brought a line's worth
//    (StreamBytes), GatherTime when less (typed characters the far end
//    echoes). A gathering that brings nothing ends the hold;
//  - a flood (GatherBytes or more at a time) is taken as it comes, without
//    a hold, until a gathering brings less again.

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

class SerialDevice;

class ReceiveGathering : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds GatherTime{40};
    static constexpr std::chrono::milliseconds StreamGatherTime{120};
    static constexpr qint64 GatherBytes = 4096;
    static constexpr qint64 StreamBytes = 32;

    // take moves what the device holds on to the port and gives the number
    // of bytes; it returns at once when the port is closed.
    using Take = std::function<qsizetype()>;
    using IsOpen = std::function<bool()>;

    ReceiveGathering(Take take, IsOpen isOpen, QObject* parent = nullptr);

    // The device whose announced bytes are gathered; nothing is gathered
    // without one.
    void setDevice(SerialDevice* device);
    // A new start (the port opened): no gathering, not busy.
    void reset();
    // Ends the gathering and the hold; the bytes are not taken.
    void stop();

    // The device announced bytes.
    void bytesAnnounced();
    // A gathering's time is up (the timer calls this).
    void timeUp();

    bool isGathering() const { return m_timer.isActive(); }
    std::chrono::milliseconds interval() const { return m_timer.intervalAsDuration(); }
    // The last bytes came in faster than a gathering takes them.
    bool isBusy() const { return m_busy; }

private:
    Take m_take;
    IsOpen m_isOpen;
    SerialDevice* m_device = nullptr;
    QTimer m_timer;
    bool m_busy = false;
};
