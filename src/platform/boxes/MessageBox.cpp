#include "MessageBox.h"

#include <utility>

namespace {
MessageBox::Responder& responder()
{
    static MessageBox::Responder instance;
    return instance;
}

QMessageBox::StandardButton& nextAnswer()
{
    static QMessageBox::StandardButton answer = QMessageBox::NoButton;
    return answer;
}
} // namespace

namespace MessageBox {

void show(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text)
{
    if (responder()) {
        responder()(ShownBox{icon, caption, text});
        return;
    }
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    box.setAccessibleName(caption);
    box.setAccessibleDescription(text);
    box.exec();
}

void serialPortError(QWidget* parent, const QString& text)
{
    show(parent, QMessageBox::Critical, QStringLiteral("Serial Port Error"), text);
}

bool retryOrCancel(QWidget* parent, const QString& caption, const QString& text)
{
    const QMessageBox::StandardButtons buttons = QMessageBox::Retry | QMessageBox::Cancel;
    if (responder()) {
        responder()(ShownBox{QMessageBox::Critical, caption, text, buttons});
        return std::exchange(nextAnswer(), QMessageBox::NoButton) == QMessageBox::Retry;
    }
    QMessageBox box(QMessageBox::Critical, caption, text, buttons, parent);
    box.setDefaultButton(QMessageBox::Retry);
    box.setEscapeButton(QMessageBox::Cancel);
    box.setAccessibleName(caption);
    box.setAccessibleDescription(text);
    return box.exec() == QMessageBox::Retry;
}

void SetNextAnswer(QMessageBox::StandardButton answer)
{
    nextAnswer() = answer;
}

void SetTestHook(Responder r)
{
    responder() = std::move(r);
}

} // namespace MessageBox
