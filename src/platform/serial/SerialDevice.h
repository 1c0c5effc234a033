#pragma once
// The device under a port object: an opened device that delivers bytes and
// takes bytes to send. This is where a transport plugs in: TtyDevice is the
// serial one, DeviceFactory picks the kind for a path, and tests put a fake
// one in its place to show what a pseudo-terminal cannot (a refused write).

#include "ErrorSink.h"
#include "PortTypes.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <utility>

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
    // The device lost its far end and stays open to reach it again (a
    // network node that dropped the connection): nothing received from now
    // on continues what was received before. Bytes received before it are
    // still there for readAll().
    void streamEnded();

private:
    ErrorSink m_errorSink;
};
