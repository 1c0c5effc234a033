// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowFixture.h"

#include "Kxmemo16.h"

#include <QFile>

// Settings pass through the real file on disk, so a test can plant one before start() and read
// what a close wrote; a file that cannot be opened reads as empty.
void MainWindowTest::writeSettings(const QByteArray& content)
{
    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray MainWindowTest::settingsOnDisk() const
{
    QFile file(settingsPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

TTarvik16main& MainWindowTest::start()
{
    // The new window is built before the old one is destroyed, so a restart needs window.reset()
    // first.
    window = std::make_unique<TTarvik16main>();
    window->CreateDialogs();
    return *window;
}

QStringList windowLines(const TkxMemo& memo)
{
    QStringList lines;
    for (qsizetype i = 0; i < memo.LineCount(); ++i)
        lines << memo.Line(i);
    return lines;
}
