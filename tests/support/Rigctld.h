// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hamlib's rigctld with its dummy radio (rigctld -m 1), on a loopback port
// the test chooses, for tests that tune a radio.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

#include <unistd.h>

inline quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// rigctld with the dummy radio, listening on 127.0.0.1.
class Rigctld
{
public:
    bool start(quint16 port = 0)
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            m_port = port ? port : freePort();
            m_process = std::make_unique<QProcess>();
            m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            m_process->start(QStringLiteral("rigctld"),
                             {QStringLiteral("-m"), QStringLiteral("1"), QStringLiteral("-T"),
                              QStringLiteral("127.0.0.1"), QStringLiteral("-t"),
                              QString::number(m_port)});
            if (!m_process->waitForStarted(10000))
                return false;
            // Ready once it listens and takes a connection. The port was free
            // a moment ago only: another test's rigctld may have it now, and
            // this one then fails to listen and ends; a connection to the
            // other is no proof. So the listening socket must be this one's.
            for (int i = 0; i < 100 && m_process->state() == QProcess::Running; ++i) {
                if (!listensOn(m_process->processId(), m_port)) {
                    QTest::qWait(50);
                    continue;
                }
                auto probe = std::make_unique<QTcpSocket>();
                probe->connectToHost(QHostAddress::LocalHost, m_port);
                if (probe->waitForConnected(1000) && answers(*probe)) {
                    m_held = std::move(probe);
                    return true;
                }
                QTest::qWait(50);
            }
            stop();
        }
        return false;
    }
    void stop()
    {
        m_held.reset();
        if (!m_process)
            return;
        m_process->terminate();
        if (!m_process->waitForFinished(5000))
            m_process->kill();
        m_process->waitForFinished(5000);
        m_process.reset();
    }
    ~Rigctld() { stop(); }
    quint16 port() const { return m_port; }

    // Asks the radio for its frequency and mode: "14025000 CW".
    QString readBack() const
    {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, m_port);
        if (!s.waitForConnected(5000))
            return QStringLiteral("no connection");
        s.write("f\nm\n");
        QByteArray answer;
        while (answer.count('\n') < 3 && s.waitForReadyRead(5000))
            answer += s.readAll();
        const QList<QByteArray> lines = answer.split('\n');
        return lines.size() < 3 ? QString::fromLatin1(answer)
                                : QString::fromLatin1(lines[0] + ' ' + lines[1]);
    }

private:
    // rigctld closes the radio when its last client goes, and a client that
    // comes while it does so has its connection closed unanswered; one
    // connection held open for rigctld's life keeps the radio open, so the
    // connections of the program and of readBack() come and go freely.
    // It is made to answer first: a connection that is rigctld's own (and
    // not the port's own echo) shows rigctld is ready.
    // Whether process pid holds the socket listening on 127.0.0.1:port.
    static bool listensOn(qint64 pid, quint16 port)
    {
        QFile table(QStringLiteral("/proc/net/tcp"));
        if (!table.open(QIODevice::ReadOnly))
            return false;
        const QByteArray local =
            "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
        QByteArray inode;
        for (const QByteArray& line : table.readAll().split('\n')) {
            // sl local rem st queues timer retransmits uid timeout inode
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() > 9 && fields[1] == local && fields[3] == "0A")
                inode = fields[9];
        }
        if (inode.isEmpty())
            return false;
        const QByteArray socket = "socket:[" + inode + ']';
        const QString folder = QStringLiteral("/proc/%1/fd").arg(pid);
        for (const QString& fd : QDir(folder).entryList(QDir::System | QDir::NoDotAndDotDot)) {
            char target[64] = {};
            const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + fd);
            const ssize_t n = ::readlink(path.constData(), target, sizeof target - 1);
            if (n > 0 && socket == QByteArray(target, n))
                return true;
        }
        return false;
    }
    static bool answers(QTcpSocket& s)
    {
        s.write("f\n");
        QByteArray answer;
        while (!answer.contains('\n') && s.waitForReadyRead(5000))
            answer += s.readAll();
        return answer.contains('\n') && answer != "f\n";
    }
    std::unique_ptr<QTcpSocket> m_held;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
};
