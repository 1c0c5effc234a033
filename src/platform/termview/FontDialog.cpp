// SPDX-License-Identifier: GPL-3.0-or-later
#include "FontDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QFormLayout>
#include <QKeyEvent>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

TFontDialog::Responder& responder()
{
    static TFontDialog::Responder instance;
    return instance;
}

struct NamedColor
{
    const char* name;
    QRgb rgb;
};

// The 16 basic colours.
constexpr NamedColor BasicColors[] = {
    {"Black", 0x000000},  {"Maroon", 0x800000},  {"Green", 0x008000}, {"Olive", 0x808000},
    {"Navy", 0x000080},   {"Purple", 0x800080},  {"Teal", 0x008080},  {"Gray", 0x808080},
    {"Silver", 0xc0c0c0}, {"Red", 0xff0000},     {"Lime", 0x00ff00},  {"Yellow", 0xffff00},
    {"Blue", 0x0000ff},   {"Fuchsia", 0xff00ff}, {"Aqua", 0x00ffff},  {"White", 0xffffff},
};

QIcon swatch(const QColor& color)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// Qt's font chooser as a part of this dialog: Esc and Enter go on to the
// dialog around it instead of closing the chooser alone.
class EmbeddedFontChooser : public QFontDialog
{
public:
    explicit EmbeddedFontChooser(QWidget* parent) : QFontDialog(parent)
    {
        setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
        setWindowFlags(Qt::Widget);
        setSizeGripEnabled(false);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->ignore();
            break;
        default:
            QFontDialog::keyPressEvent(event);
        }
    }
    void done(int) override {}
};

} // namespace

TFontDialog::TFontDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Font"));
    setModal(true);

    m_chooser = new EmbeddedFontChooser(this);
    m_chooser->setAccessibleName(QStringLiteral("Font"));

    m_color = new QComboBox(this);
    m_color->setAccessibleName(QStringLiteral("Color"));
    for (const NamedColor& c : BasicColors)
        m_color->addItem(swatch(QColor(c.rgb)), QString::fromLatin1(c.name), QColor(c.rgb));

    auto* colorRow = new QFormLayout;
    colorRow->addRow(QStringLiteral("&Color:"), m_color);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_chooser);
    layout->addLayout(colorRow);
    layout->addWidget(buttons);

    SetFont(TerminalFont{QFont(QStringLiteral("System")), QColor(Qt::black)});
}

void TFontDialog::SetFont(const TerminalFont& font)
{
    // The chooser lists installed faces and sizes in points: a face that is
    // another's stand-in (Courier New) and a size in pixels are shown as the
    // face and size actually used.
    QFont shown = font.font;
    const QFontInfo used(font.font);
    shown.setFamily(used.family());
    if (shown.pointSizeF() <= 0)
        shown.setPointSizeF(used.pointSizeF());
    m_chooser->setCurrentFont(shown);
    selectColor(font.color);
}

TerminalFont TFontDialog::Font() const
{
    return TerminalFont{m_chooser->currentFont(), m_color->currentData().value<QColor>()};
}

void TFontDialog::selectColor(const QColor& color)
{
    int index = m_color->findData(color);
    if (index < 0) {
        // A colour outside the basic ones stays choosable as it is.
        const int custom = m_color->findText(QStringLiteral("Custom"));
        if (custom >= 0)
            m_color->removeItem(custom);
        m_color->addItem(swatch(color), QStringLiteral("Custom"), color);
        index = m_color->count() - 1;
    }
    m_color->setCurrentIndex(index);
}

bool TFontDialog::Execute()
{
    if (responder())
        return responder()(*this);
    return exec() == QDialog::Accepted;
}

void TFontDialog::SetTestHook(Responder r)
{
    responder() = std::move(r);
}
