#pragma once
// Every message box of the program goes through here, so that a test can
// answer boxes in advance instead of waiting on a modal window.

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

struct ShownBox
{
    QMessageBox::Icon icon;
    QString caption;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
};

namespace MessageBox {

// A modal box with the given icon, caption and text and an OK button only.
void show(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text);

// The stop-icon box of a serial port failure: caption "Serial Port Error".
void serialPortError(QWidget* parent, const QString& text);

// A stop-icon box with Retry and Cancel (Escape); true when the operator
// chose Retry.
bool retryOrCancel(QWidget* parent, const QString& caption, const QString& text);

// While a responder is installed, boxes are handed to it and not shown.
// A box that asks is answered with the answer set for it (SetNextAnswer),
// else with its Escape button.
using Responder = std::function<void(const ShownBox&)>;
void SetTestHook(Responder responder);
void SetNextAnswer(QMessageBox::StandardButton answer);

} // namespace MessageBox
