// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tunes the radio behind a rigctld on loopback as another program does,
// through Hamlib's rigctl (its network radio, -m 2).
#include <QProcess>
#include <QString>

inline bool tuneFromOutside(quint16 port, qint64 hz)
{
    QProcess rigctl;
    rigctl.start(QStringLiteral("rigctl"),
                 {QStringLiteral("-m"), QStringLiteral("2"), QStringLiteral("-r"),
                  QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("F"),
                  QString::number(hz)});
    return rigctl.waitForFinished(10000) && rigctl.exitCode() == 0;
}
