// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's icon: a 32 x 32 picture in 16 colours, drawn by the program.
// The same drawing at other sizes gives the icons the desktop shows in its
// menus and launchers (tools/icons writes them for installation).
#include <QImage>
#include <QPixmap>

QPixmap programIconPixmap();
// The icon drawn on a square of size x size pixels; 32 gives the pixels of
// programIconPixmap().
QImage programIconImage(int size);
