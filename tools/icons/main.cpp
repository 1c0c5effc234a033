// SPDX-License-Identifier: GPL-3.0-or-later
// tarvik16-icons: writes the program's icon, as the program draws it, at the
// sizes of the desktop's icon theme, for installation:
//
//   tarvik16-icons DIR    writes DIR/NxN/apps/tarvik16.png for each size
#include "ProgramIcon.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tarvik16-icons DIR\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        const QString file = folder + QStringLiteral("/tarvik16.png");
        if (!QDir().mkpath(folder) || !programIconImage(size).save(file, "PNG")) {
            std::fprintf(stderr, "tarvik16-icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
