// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every message box of the program goes through here, so that a test can
// answer boxes in advance instead of waiting on a modal window.

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

struct ShownBox
{
    QMessageBox::Icon icon;
    QString caption;
    QString text;
    // The buttons of a box that asks (choose), in order; empty for OK only.
    QStringList choices = {};
};

namespace MessageBox {

// A modal box with the given icon, caption and text and an OK button only.
void show(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text);

// A modal box that asks: one button per choice (with its letter, "&Quit"),
// the first the default; Escape and the close button give `escapeChoice`.
// Returns the index of the choice made.
int choose(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
           const QStringList& choices, int escapeChoice);

// The stop-icon box of a serial port failure: caption "Serial Port Error".
void serialPortError(QWidget* parent, const QString& text);

// A stop-icon box with Retry and Cancel (Escape); true when the operator
// chose Retry.
bool retryOrCancel(QWidget* parent, const QString& caption, const QString& text);

// While a responder is installed, boxes are handed to it and not shown.
// A box that asks is answered with the answer set for it (SetNextChoices),
// else with its Escape button.
using Responder = std::function<void(const ShownBox&)>;
void SetTestHook(Responder responder);
// The answers the next boxes that ask get while a responder is installed,
// in turn; a box that asks with none left gets its escape choice.
void SetNextChoices(QList<int> choices);

} // namespace MessageBox
