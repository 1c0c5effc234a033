// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListWindowsFont.h"

#include "IniFile.h"

#include <QAbstractScrollArea>
#include <QFontInfo>
#include <QWidget>

#include <algorithm>

namespace {

const QString section = QStringLiteral("List Windows");
const QString faceKey = QStringLiteral("Font");
const QString sizeKey = QStringLiteral("Size");
// Sizes the windows can still show a few lines of; a size of 0 or less in
// the file leaves the form's.
constexpr int smallestPixels = 6;
constexpr int largestPixels = 72;

} // namespace

ListWindowsFont::ListWindowsFont(QList<QWidget*> windows)
    : m_windows(std::move(windows)), m_font(formFont())
{
}

QFont ListWindowsFont::formFont()
{
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(11);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

void ListWindowsFont::apply(const QFont& font)
{
    QFont shown = font;
    int pixels = font.pixelSize();
    if (pixels <= 0)
        pixels = QFontInfo(font).pixelSize();
    shown.setPixelSize(std::clamp(pixels, smallestPixels, largestPixels));
    // A font from the font dialog names its style ("Regular"), which would
    // win over the weight of every line: the wanted lines' bold would be
    // lost. The style is kept as a weight and a slant instead.
    if (!shown.styleName().isEmpty()) {
        const QFontInfo chosen(font);
        shown.setStyleName(QString());
        shown.setWeight(QFont::Weight(chosen.weight()));
        shown.setItalic(chosen.italic());
    }
    m_font = shown;
    // A font larger than the form's may push the ends of the lines out of
    // the window: it can then be scrolled sideways.
    const bool larger = shown.pixelSize() > formFont().pixelSize();
    for (QWidget* w : m_windows) {
        w->setFont(shown);
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
            area->setHorizontalScrollBarPolicy(larger ? Qt::ScrollBarAsNeeded
                                                      : Qt::ScrollBarAlwaysOff);
    }
}

void ListWindowsFont::SetFont(const QFont& font)
{
    apply(font);
    m_chosen = true;
}

void ListWindowsFont::Load(const TIniFile& ini)
{
    if (ini.ReadSectionValues(section).isEmpty())
        return;
    QFont font = formFont();
    const QByteArray face = ini.ReadString(section, faceKey, {}).trimmed();
    if (!face.isEmpty())
        font.setFamily(QString::fromUtf8(face));
    const int pixels = ini.ReadInteger(section, sizeKey, 0);
    if (pixels > 0)
        font.setPixelSize(pixels);
    apply(font);
    m_chosen = true;
}

void ListWindowsFont::Save(TIniFile& ini) const
{
    if (!m_chosen)
        return;
    ini.WriteString(section, faceKey, m_font.family().toUtf8());
    ini.WriteInteger(section, sizeKey, m_font.pixelSize());
}
