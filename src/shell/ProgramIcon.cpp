// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>

// A lattice mast on a green hill sending waves into a navy sky, in colours of
// the 16-colour palette.
QImage programIconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x00, 0x00, 0x80)); // navy sky
    QPainter p(&image);
    // The drawing is made on a grid of 32 x 32; larger sizes are smoothed.
    p.setRenderHint(QPainter::Antialiasing, size > 32);
    p.scale(size / 32.0, size / 32.0);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x00, 0x80, 0x00)); // green hill
    p.drawEllipse(QRect(-8, 24, 48, 24));

    const QPen mast(QColor(0xC0, 0xC0, 0xC0), 1);
    p.setPen(mast);
    p.drawLine(16, 6, 10, 27);
    p.drawLine(16, 6, 22, 27);
    for (int y = 11; y < 27; y += 5) {
        const int half = (y - 6) * 6 / 21;
        p.drawLine(16 - half, y, 16 + half, y);
    }
    p.setPen(QPen(QColor(0xFF, 0x00, 0x00), 1)); // red beacon
    p.drawPoint(16, 5);
    p.drawPoint(16, 4);

    p.setPen(QPen(QColor(0xFF, 0xFF, 0x00), 1)); // yellow waves
    p.setBrush(Qt::NoBrush);
    for (int r = 5; r <= 13; r += 4) {
        const QRect arc(16 - r, 5 - r, 2 * r, 2 * r);
        p.drawArc(arc, 20 * 16, 50 * 16);
        p.drawArc(arc, 110 * 16, 50 * 16);
    }
    p.end();
    return image;
}

QPixmap programIconPixmap()
{
    return QPixmap::fromImage(programIconImage(32));
}
