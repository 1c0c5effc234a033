// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageBox.h"

#include <QPushButton>

namespace {
// Shows modal boxes, or hands their contents to a responder when one is installed. The responder
// and the queue of prepared answers are function-local statics, created on first use and shared by
// every caller. show() and choose() test the responder first and build no widget when it is set;
// the remaining boxes are built on these two.
MessageBox::Responder& responder()
{
    static MessageBox::Responder instance;
    return instance;
}
QList<int>& nextChoices()
{
    static QList<int> choices;
    return choices;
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

int choose(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
           const QStringList& choices, int escapeChoice)
{
    if (responder()) {
        responder()(ShownBox{icon, caption, text, choices});
        // The responder has already run, so it can still queue the answer for this very box. Each
        // answer is used up once: with 1, 0 queued, the first box gets 1 and the next gets 0.
        return nextChoices().isEmpty() ? escapeChoice : nextChoices().takeFirst();
    }
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, parent);
    QList<QAbstractButton*> buttons;
    for (const QString& choice : choices) {
        QPushButton* button = box.addButton(choice, QMessageBox::ActionRole);
        button->setAccessibleName(QString(choice).remove(QLatin1Char('&')));
        buttons.append(button);
    }
    if (!buttons.isEmpty())
        box.setDefaultButton(static_cast<QPushButton*>(buttons.first()));
    if (escapeChoice >= 0 && escapeChoice < buttons.size())
        box.setEscapeButton(buttons[escapeChoice]);
    box.setAccessibleName(caption);
    box.setAccessibleDescription(text);
    box.exec();
    // indexOf() gives -1 when none of the listed buttons was clicked, and the escape choice then
    // stands in.
    const qsizetype chosen = buttons.indexOf(box.clickedButton());
    return chosen >= 0 ? int(chosen) : escapeChoice;
}

void SetNextChoices(QList<int> choices)
{
    nextChoices() = std::move(choices);
}

void serialPortError(QWidget* parent, const QString& text)
{
    show(parent, QMessageBox::Critical, QStringLiteral("Serial Port Error"), text);
}

bool retryOrCancel(QWidget* parent, const QString& caption, const QString& text)
{
    return choose(parent, QMessageBox::Critical, caption, text,
                  {QStringLiteral("&Retry"), QStringLiteral("&Cancel")}, 1) == 0;
}

void SetTestHook(Responder r)
{
    responder() = std::move(r);
}

} // namespace MessageBox
