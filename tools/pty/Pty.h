// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A pseudo-terminal pair standing in for the TNC: the program opens the slave
// like any serial device, nodesim, a test or a benchmark plays the cluster
// node on the master. The slave side starts raw, the master does not block,
// and the slave is held open here so that the master does not hang up
// between users.
#include <QByteArray>
#include <QString>

#include <termios.h>

class Pty
{
public:
    Pty();
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    bool isValid() const { return m_master >= 0; }
    const QString& slavePath() const { return m_slavePath; }
    int masterFd() const { return m_master; }
    int slaveFd() const { return m_slave; }

    // Writes all bytes to the master: the node sends them. While the slave's
    // queue is full the event loop runs, so the program can read.
    void send(const QByteArray& bytes);
    // The same for a sender on a thread of its own: it waits for room without
    // touching the event loop. False when the master failed.
    bool sendFromThread(const char* bytes, qsizetype count);
    bool sendFromThread(const QByteArray& bytes)
    {
        return sendFromThread(bytes.constData(), bytes.size());
    }
    // Reads what has reached the master within the time given, stopping early
    // once at least `expected` bytes are in (0: read until the time is up).
    QByteArray receive(int timeoutMs, int expected = 0);
    // Closes the master: the far end goes away.
    void closeMaster();
    // The line settings of the slave as the program left them.
    termios slaveSettings() const;

private:
    int m_master = -1;
    int m_slave = -1; // kept open so the slave outlives closes by the program
    QString m_slavePath;
};
