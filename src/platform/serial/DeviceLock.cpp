// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The pid of the ASCII forms: optional spaces, digits, then the end or a
// space or line break. 0 when the text does not start that way.
qint64 asciiPid(const QByteArray& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    qint64 pid = 0;
    qsizetype digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        // Ten digits hold any 32-bit pid; an eleventh makes the text no pid, so the sum cannot
        // overflow.
        if (digits >= 10)
            return 0;
        pid = pid * 10 + (text[i] - '0');
    }
    // The digits must end cleanly: "  1234 minicom" gives 1234, while "12ab" and an empty text
    // give 0.
    if (digits == 0 || (i < text.size() && !isSpace(text[i])))
        return 0;
    return pid;
}

} // namespace

qint64 DeviceLock::pid() const
{
    if (const qint64 ascii = asciiPid(m_content); ascii > 0)
        return ascii;
    // Only content that gave no ASCII pid gets here, so the four characters "1234" mean pid 1234,
    // not a binary number. The bytes are taken in this machine's byte order.
    if (m_content.size() == 4) {
        std::int32_t binary = 0;
        std::memcpy(&binary, m_content.constData(), sizeof binary);
        return binary > 0 ? binary : 0;
    }
    return 0;
}

QByteArray DeviceLock::host() const
{
    // A binary pid may contain a byte equal to a line break, so lines are looked for only behind
    // an ASCII pid.
    if (asciiPid(m_content) <= 0)
        return {};
    const QList<QByteArray> lines = m_content.split('\n');
    // "812\nprog\nbox\n" splits into four parts, the last one empty, and the third is the host
    // "box".
    return lines.size() > 2 ? lines[2].trimmed() : QByteArray();
}

DeviceLock::Holder DeviceLock::holder(const ProcessCheck& alive) const
{
    const qint64 p = pid();
    if (p <= 0)
        return Holder::Dead;
    const QByteArray h = host();
    if (!h.isEmpty() && h != QSysInfo::machineHostName().toLocal8Bit())
        return Holder::Live; // a process elsewhere cannot be checked from here
    return alive(p) ? Holder::Live : Holder::Dead;
}

bool DeviceLock::processRuns(qint64 pid)
{
    // kill() takes 0 and negative numbers as process groups, and a larger number would change when
    // narrowed to pid_t.
    if (pid <= 0 || pid > INT32_MAX)
        return false;
    // Signal 0 delivers nothing and only checks the target. EPERM means the process exists but
    // belongs to another user, so it counts as running.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

QString DeviceLock::fileName(const QString& devicePath)
{
    QString name = devicePath;
    // Below /dev/ the subdirectory stays in the name, its slashes turned into underscores; any
    // other path gives only its last part.
    if (name.startsWith(QLatin1String("/dev/")))
        name = name.mid(5);
    else
        name = QFileInfo(name).fileName();
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("LCK..") + name;
}

QStringList DeviceLock::directories()
{
    static const char* const candidates[] = {"/var/lock",       "/etc/locks", "/var/spool/locks",
                                             "/var/spool/uucp", "/tmp",       "/var/tmp",
                                             "/var/lock/lockdev", "/run/lock"};
    QStringList found;
    QStringList seen;
    for (const char* candidate : candidates) {
        const QFileInfo info(QString::fromLatin1(candidate));
        if (!info.isDir())
            continue;
        // Links are resolved before comparing: where /var/lock leads to /run/lock, the directory
        // is listed once, under the name that comes first here.
        const QString real = info.canonicalFilePath();
        if (seen.contains(real))
            continue;
        seen.append(real);
        found.append(info.absoluteFilePath());
    }
    return found;
}

QString DeviceLock::ownDirectory()
{
    for (const QString& dir : directories())
        if (::access(QFile::encodeName(dir).constData(), W_OK | X_OK) == 0)
            return dir;
    return QDir::tempPath();
}

QString DeviceLock::liveLockOf(const QString& devicePath)
{
    const QString name = fileName(devicePath);
    for (const QString& dir : directories()) {
        const QString path = dir + QLatin1Char('/') + name;
        QFile file(path);
        if (!file.exists() || !file.open(QIODevice::ReadOnly))
            continue;
        const DeviceLock lock(file.read(4096));
        file.close();
        if (lock.holder() == Holder::Live)
            return path;
        // A removal that fails is ignored, and the search goes on in the next directory.
        QFile::remove(path); // stale: its program is gone
    }
    return {};
}
