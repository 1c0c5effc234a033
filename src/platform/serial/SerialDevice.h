// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The device under a port object: an opened device that delivers bytes and
// takes bytes to send. This is where a transport plugs in: TtyDevice is the
// serial one, a DeviceFactory picks the kind for a path, and tests put a fake
// one in its place to show what a pseudo-terminal cannot (a refused write).
//
// What differs between kinds of device is said by the device itself
// (capabilities()), never read from its path.

#include "ErrorSink.h"
#include "PortTypes.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <utility>

// What a kind of device can do; a serial line's answers are the defaults.
struct DeviceCapabilities
{
    // The far end pauses at XOFF and resumes at XON.
    bool holdsFarEnd = true;
    // The device reaches a lost far end again by itself, reporting how it
    // goes with linkChanged().
    bool reconnects = false;
    // Speed, parity, data and stop bits apply to it.
    bool lineSettings = true;
    // It is a device of this machine, present only while the system has it
    // (the port list probes it).
    bool systemDevice = true;
};

// How the link of a device that reconnects stands.
struct LinkReport
{
    enum class Kind {
        Connecting, // the first connection is being made, to `where`
        Connected,  // the first connection is made
        Lost,       // lost; the next try in `seconds`
        Back,       // made again after a loss
    };
    Kind kind = Kind::Connecting;
    int seconds = 0;
    QString where; // HOST:PORT
};

class SerialDevice : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~SerialDevice() override = default;

    // Opens the device at path with the line settings; throws a kind of
    // EOpenComm when it cannot.
    virtual void open(const QString& path, const PortSettings& settings) = 0;
    // Closes the device, dropping what was received and not read yet.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Takes every byte received so far.
    virtual QByteArray readAll() = 0;
    virtual qint64 bytesAvailable() const = 0;
    // Queues bytes to send; false when the device does not take them.
    virtual bool write(const QByteArray& bytes) = 0;
    // Bytes queued and not sent yet.
    virtual qint64 bytesToWrite() const = 0;

    // Bytes the system has received for the device and readAll() does not
    // hold yet.
    virtual qint64 bytesWaiting() const { return 0; }
    // While held, the device leaves what arrives with the system and says
    // nothing of it; releasing takes in what waits there. A device lost while
    // held is noticed at the release.
    virtual void setHold(bool /*hold*/) {}
    // Takes in what waits with the system; a held device stays held.
    virtual void fetchWaiting() {}
    // (Bytes taken in by these two are not announced with readyRead: the
    // caller reads them.)

    virtual DeviceCapabilities capabilities() const { return {}; }
    // Where the device reports a problem that does not stop it (an entry of
    // the settings it refuses to use); the port hands on its own sink.
    void setErrorSink(ErrorSink sink) { m_errorSink = std::move(sink); }

protected:
    const ErrorSink& errorSink() const { return m_errorSink; }

signals:
    void readyRead();
    // The device went away (adapter pulled, far end closed); reason is the
    // system's word for it. The device has been closed already when this is
    // emitted.
    void lost(const QString& reason);
    // The link of a device that reconnects changed (see LinkReport).
    void linkChanged(const LinkReport& report);
    // The device lost its far end and stays open to reach it again (a
    // network node that dropped the connection): nothing received from now
    // on continues what was received before. Bytes received before it are
    // still there for readAll().
    void streamEnded();

private:
    ErrorSink m_errorSink;
};
