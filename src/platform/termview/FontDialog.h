// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TFontDialog: the choice of a font with its colour. It offers face, style
// and size of every screen font without limits on the size, strikeout and
// underline, and one of the 16 basic colours as the text colour.
//
// Tests answer it in place of the operator: while a responder is installed,
// Execute() hands the dialog to it (it may pick a font with SetFont) and
// returns its answer without showing anything.

#include "Terminal.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QFontDialog;

class TFontDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TFontDialog(QWidget* parent);

    void SetFont(const TerminalFont& font);
    TerminalFont Font() const;

    // Runs the dialog modally; true when it was closed with OK.
    bool Execute();

    // The chooser of face, style, size and effects, and the colour choice.
    QFontDialog* FontChooser() const { return m_chooser; }
    QComboBox* ColorChoice() const { return m_color; }

    using Responder = std::function<bool(TFontDialog& dialog)>;
    static void SetTestHook(Responder responder);

private:
    void selectColor(const QColor& color);

    QFontDialog* m_chooser = nullptr;
    QComboBox* m_color = nullptr;
};
