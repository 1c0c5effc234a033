#include "MessageBox.h"

namespace {
MessageBox::Responder& responder()
{
    static MessageBox::Responder instance;
    return instance;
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

void SetTestHook(Responder r)
{
    responder() = std::move(r);
}

} // namespace MessageBox
