// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial device of a port object: a terminal device the program owns
// completely. It opens the descriptor itself, sets the line with termios,
// watches it with a socket notifier of its own and takes the device's lock
// file (QLockFile, in the lock directory other Qt programs use; the locks
// other programs write in the older forms are honoured, see DeviceLock).
//
// Why not QSerialPort: both ways meet the goal of at most 1 % of a core at
// 115200 baud (the receive benchmark, GUI thread over line time: QSerialPort
// through its public interface only, holding the device with a read buffer
// of one byte, 0.74 to 0.88 %; this device 0.60 to 0.73 %). This one is kept
// because the program then sees the device's own results: the read that
// failed and why (so a lost device is reported as hung up or removed, not
// with an error left over from an earlier call, and once, not in a loop of
// error reports), the lock files of other programs in every form they are
// written in, and a hold that is one switch of our own notifier, with no
// wake-up left to find a full buffer. Nothing depends on another library's
// insides.

#include "SerialDevice.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <sys/types.h>

class QLockFile;
class QSocketNotifier;

class TtyDevice : public SerialDevice
{
    Q_OBJECT
public:
    explicit TtyDevice(QObject* parent = nullptr);
    ~TtyDevice() override;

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

    // What a probe of the port list finds at path: the device opens (and is
    // closed again at once), is busy (locked by a live program or a port of
    // this one), is there but this user may not open it, or cannot be used
    // at all.
    enum class Probe { Opened, Busy, Denied, Failed };
    static Probe probe(const QString& path);

private:
    // Opens the descriptor and takes the lock; throws a kind of EOpenComm.
    void openDescriptor(const QString& path);
    void applySettings(const PortSettings& settings);
    // Reads what waits with the system into the received bytes; false when
    // the device went away (it has been closed then and lost emitted).
    bool readWaiting();
    void writePending();
    // Closes the device that went away and says why.
    void loseDevice(int error);
    void release();

    int m_fd = -1;
    QString m_path;
    dev_t m_device = 0; // which device the path named at open
    QByteArray m_received;
    QByteArray m_pending; // bytes the system did not take yet
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    std::unique_ptr<QLockFile> m_lock;
    struct Saved;
    std::unique_ptr<Saved> m_saved; // the line settings found at open
    bool m_held = false;
};

// What the operator is told when a device goes away while open: whether it
// hung up (the far end closed, the line dropped) or was taken from the system
// (an adapter pulled), rather than what the last call on it reported.
struct DeviceAtLoss
{
    bool pseudoTerminal = false; // its far end is a program
    bool nodeRemains = false;    // its path still names the device opened
    int error = 0;               // the failed read's errno; 0 for end of file
};
QString deviceLossReason(const DeviceAtLoss& device);
