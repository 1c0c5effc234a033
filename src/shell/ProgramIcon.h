#pragma once
// The program's icon: a 32 x 32 picture in 16 colours, drawn by the program.
#include <QPixmap>

QPixmap programIconPixmap();
