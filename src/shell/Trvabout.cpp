// SPDX-License-Identifier: GPL-3.0-or-later
#include "Trvabout.h"

#include "ErrorBox.h"
#include "ProgramIcon.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace {

QFont dialogFont()
{
    // The size is in pixels, as are the box's fixed positions, so the text does not grow with the
    // screen's DPI.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}

// The check-mark glyph of an OK button.
QIcon checkMarkGlyph()
{
    QPixmap glyph(16, 16);
    // A new pixmap's contents are undefined until it is filled.
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x00, 0x80, 0x00), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    // Painting has to end before the icon takes its copy of the pixmap.
    p.end();
    return QIcon(glyph);
}

// The parent owns the label. No layout manages it, so it is sized by adjustSize, after the font is
// set.
QLabel* blackLabel(const QString& text, QWidget* parent, const QPoint& at)
{
    auto* label = new QLabel(text, parent);
    label->setFont(dialogFont());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    label->move(at);
    label->adjustSize();
    return label;
}

} // namespace

// CustomizeWindowHint drops the default title bar buttons, and WindowTitleHint brings back the
// title alone.
TAboutBox::TAboutBox(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(319, 361);
    setModal(false);
    setAccessibleName(QStringLiteral("About Tarvik 16"));

    Panel1 = new QFrame(this);
    Panel1->setGeometry(8, 8, 305, 313);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(2);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setPixmap(programIconPixmap());
    ProgramIcon->setGeometry(24, 16, 32, 32);
    ProgramIcon->setAccessibleName(QStringLiteral("Program icon"));

    ProductName = blackLabel(QStringLiteral("Tarvik 16"), Panel1, {88, 16});
    Version = blackLabel(QStringLiteral("Version 0.1 Beta"), Panel1, {88, 40});

    OKButton = new QPushButton(checkMarkGlyph(), QStringLiteral("OK"), this);
    OKButton->setGeometry(111, 330, 77, 27);
    OKButton->setFont(dialogFont());
    OKButton->setDefault(true);
    OKButton->setAutoDefault(true);
    // The guard keeps an exception from passing out of the slot into Qt's event loop.
    connect(OKButton, &QPushButton::clicked, this,
            [this] { ErrorBox::guarded([this] { OKButtonClick(); }); });
}

void TAboutBox::OKButtonClick()
{
    // Hiding keeps the object, and with it m_placed and the position, for the next show.
    hide();
    // The window the box came from becomes active again.
    if (QWidget* owner = parentWidget())
        owner->activateWindow();
}

void TAboutBox::showEvent(QShowEvent* event)
{
    // Only the first show centres the box; later ones leave it where the operator moved it. With
    // an available area of 1920 by 1040 at 0,0, the centres are (959, 519) and (159, 180), so the
    // box goes to (800, 339).
    if (!m_placed) {
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
        m_placed = true;
    }
    OKButton->setFocus();
    QDialog::showEvent(event);
}

// The box has no close button of its own: only OK (or Enter) closes it.
void TAboutBox::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject the dialog on Escape, so the key ends here. Other keys go on to
    // QDialog, where Enter presses the default button.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
