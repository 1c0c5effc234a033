// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// nodesim started as a process for a test: the options given, and the first
// line it prints (where it can be reached: its pseudo-terminal's path, or
// "127.0.0.1:PORT" with --listen). It is stopped when the object goes.
#include <QProcess>
#include <QString>
#include <QStringList>

class NodeSimProcess
{
public:
    NodeSimProcess(const QString& program, const QStringList& arguments)
    {
        m_process.start(program, arguments);
        if (m_process.waitForStarted(5000) && m_process.waitForReadyRead(5000))
            address = QString::fromLocal8Bit(m_process.readLine().trimmed());
    }
    ~NodeSimProcess()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    NodeSimProcess(const NodeSimProcess&) = delete;
    NodeSimProcess& operator=(const NodeSimProcess&) = delete;

    QString address; // empty when it did not start

private:
    QProcess m_process;
};
