#pragma once
// The serial device of a port object on QSerialPort. The line settings go to
// the device at open; software flow control is set on the terminal attributes
// directly, since it has its own XON and XOFF characters and its receive and
// transmit halves are chosen one by one.

#include "SerialDevice.h"

#include <QSerialPort>

class QSocketNotifier;

class QtSerialDevice : public SerialDevice
{
    Q_OBJECT
public:
    explicit QtSerialDevice(QObject* parent = nullptr);
    ~QtSerialDevice() override;

    void open(const QString& path, const PortSettings& settings) override;
    void close() override;
    bool isOpen() const override;

    QByteArray readAll() override;
    qint64 bytesAvailable() const override;
    bool write(const QByteArray& bytes) override;
    qint64 bytesToWrite() const override;
    qint64 bytesWaiting() const override;
    void setHold(bool hold) override;
    void fetchWaiting() override;

private:
    void applySettings(const QString& path, const PortSettings& settings);
    void onError(QSerialPort::SerialPortError error);
    // QSerialPort's notifier of received bytes, when it has one we can see.
    QSocketNotifier* readNotifier() const;
    // Has QSerialPort take in what waits with the system now.
    void takeInWaiting();
    // Closes the device that went away and says so.
    void loseDevice(const QString& reason);

    QSerialPort m_port;
    // Bytes taken from the device when it went away, for the last readAll().
    QByteArray m_tail;
    bool m_held = false;
    bool m_takingIn = false; // readyRead is not passed on meanwhile
};

// Whether a PermissionError of QSerialPort means the device is held by someone
// (its lock is taken) rather than that this user may not use it.
bool deviceIsHeld(const QString& path);
// The device is there, and the system refuses this user to open it.
bool deviceRefusesUser(const QString& path);
