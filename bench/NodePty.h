#pragma once
// The simulated node's end of a pseudo-terminal pair: the program opens the
// slave as its serial device, the benchmark writes the node's traffic to the
// master.
#include <QByteArray>
#include <QString>

class NodePty
{
public:
    NodePty();
    ~NodePty();
    NodePty(const NodePty&) = delete;
    NodePty& operator=(const NodePty&) = delete;

    bool isValid() const { return m_master >= 0; }
    const QString& slavePath() const { return m_slavePath; }

    // Writes every byte, waiting while the program has not read enough.
    // False when the master failed.
    bool send(const char* bytes, qsizetype count);
    bool send(const QByteArray& bytes) { return send(bytes.constData(), bytes.size()); }

private:
    int m_master = -1;
    int m_slave = -1; // kept open so the slave outlives closes by the program
    QString m_slavePath;
};
