// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ListWindowsFont: the font of the two list windows, which the operator may
// change (face and size; each window keeps its own colour). Kept in the
// settings file in the section "List Windows", size in pixels:
//
//   [List Windows]
//   Font=Courier New
//   Size=16
//
// The section is written only once the operator has chosen a font (or the
// file has it).

#include <QFont>
#include <QList>

class QWidget;
class TIniFile;

class ListWindowsFont
{
public:
    // The windows start in the form's font, Courier New of 11 pixels.
    explicit ListWindowsFont(QList<QWidget*> windows);

    static QFont formFont();

    QFont Font() const { return m_font; }
    // Shows the font in both windows. A size in points is kept as the pixels
    // it comes to on this screen. With a font larger than the form's, a
    // window whose lines no longer fit can be scrolled sideways.
    void SetFont(const QFont& font);

    void Load(const TIniFile& ini);
    void Save(TIniFile& ini) const;

private:
    void apply(const QFont& font);

    QList<QWidget*> m_windows;
    QFont m_font;
    bool m_chosen = false;
};
