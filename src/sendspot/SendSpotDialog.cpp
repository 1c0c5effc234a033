// SPDX-License-Identifier: GPL-3.0-or-later
#include "SendSpotDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Room for any line a node takes and for the operator to see more refused;
// a paste of a whole page is not kept.
constexpr int FieldLimit = 200;

// kHz as typed: a point or a comma before the decimals.
std::optional<double> readKHz(QString text)
{
    // With the comma turned into a point, "14025,1" reads as 14025.1, while "14,025.1" becomes
    // "14.025.1" and is refused. The C locale keeps the result independent of the user's settings.
    text = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double kHz = QLocale::c().toDouble(text, &ok);
    if (!ok)
        return std::nullopt;
    return kHz;
}

} // namespace

SendSpotDialog::SendSpotDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Send Spot"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    frequencyEdit = new QLineEdit(this);
    frequencyEdit->setAccessibleName(tr("Frequency (kHz)"));
    frequencyEdit->setMaxLength(FieldLimit);
    callEdit = new QLineEdit(this);
    callEdit->setAccessibleName(tr("Call"));
    callEdit->setMaxLength(FieldLimit);
    commentEdit = new QLineEdit(this);
    commentEdit->setAccessibleName(tr("Comment"));
    commentEdit->setMaxLength(FieldLimit);
    form->addRow(tr("&Frequency (kHz):"), frequencyEdit);
    form->addRow(tr("Ca&ll:"), callEdit);
    form->addRow(tr("Co&mment:"), commentEdit);
    layout->addLayout(form);

    previewLabel = new QLabel(this);
    previewLabel->setWordWrap(true);
    // The preview repeats what was typed, so markup in a comment must show as characters and not
    // be rendered.
    previewLabel->setTextFormat(Qt::PlainText);
    previewLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for the longest reason, so the dialog does not jump as it is typed.
    previewLabel->setMinimumHeight(previewLabel->fontMetrics().lineSpacing() * 3);
    previewLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(previewLabel);
    stateLabel = new QLabel(this);
    stateLabel->setWordWrap(true);
    stateLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(stateLabel);

    auto* buttons = new QDialogButtonBox(this);
    sendButton = buttons->addButton(tr("&Send"), QDialogButtonBox::AcceptRole);
    cancelButton = buttons->addButton(tr("&Cancel"), QDialogButtonBox::RejectRole);
    sendButton->setDefault(true);
    // Connected to send() and not to accept(), because the dialog may close only after the sender
    // has reported success.
    connect(sendButton, &QPushButton::clicked, this, &SendSpotDialog::send);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);

    // This update() is the class's own and hides QWidget::update(): it rebuilds the preview and
    // the state of the button, and does not ask for a repaint.
    for (QLineEdit* edit : {frequencyEdit, callEdit, commentEdit})
        connect(edit, &QLineEdit::textChanged, this, &SendSpotDialog::update);
    update();
    resize(520, sizeHint().height());
}

void SendSpotDialog::fill(std::optional<double> kHz, const QString& call)
{
    frequencyEdit->setText(kHz ? SpotLine::kHzText(*kHz) : QString());
    callEdit->setText(call.trimmed().toUpper());
    commentEdit->clear();
    // Clears the message of an earlier failed send but keeps the reason why sending is blocked, if
    // there is one.
    stateLabel->setText(m_blocked);
    if (!kHz)
        frequencyEdit->setFocus(Qt::OtherFocusReason);
    else if (callEdit->text().isEmpty())
        callEdit->setFocus(Qt::OtherFocusReason);
    else
        commentEdit->setFocus(Qt::OtherFocusReason);
    update();
}

SpotLine::Line SendSpotDialog::line() const
{
    // An empty field is tested first, because readKHz() would refuse it too and the message would
    // then quote nothing. Each refusal leaves the bytes empty and sets the reason, which makes
    // ok() false.
    if (frequencyEdit->text().trimmed().isEmpty())
        return {{}, tr("There is no frequency: give it in kHz (14025.1).")};
    const std::optional<double> kHz = readKHz(frequencyEdit->text());
    if (!kHz)
        return {{},
                tr("\"%1\" is no frequency: give it in kHz (14025.1).")
                    .arg(frequencyEdit->text().trimmed())};
    return SpotLine::make(*kHz, callEdit->text(), commentEdit->text());
}

void SendSpotDialog::setBlocked(const QString& reason)
{
    // Stored before update(), which reads m_blocked to switch the button.
    m_blocked = reason;
    stateLabel->setText(reason);
    update();
}

void SendSpotDialog::update()
{
    // The preview depends on the fields alone. With a good line and a blocked port it still says
    // "Will send", while the button is off and stateLabel gives the reason.
    const SpotLine::Line l = line();
    previewLabel->setText(l.ok() ? tr("Will send: %1").arg(l.text())
                                 : tr("Not sent: %1").arg(l.refusal));
    sendButton->setEnabled(l.ok() && m_blocked.isEmpty());
    // Read with the button: what pressing it does, or why it is off.
    sendButton->setAccessibleDescription(
        QStringList{previewLabel->text(), m_blocked}.join(QLatin1Char(' ')).trimmed());
}

void SendSpotDialog::send()
{
    // The line is made again from the fields and the conditions are checked again, so this does
    // not rely on the button having been disabled in time.
    const SpotLine::Line l = line();
    if (!l.ok() || !m_blocked.isEmpty() || !m_sender)
        return;
    const QString why = m_sender(l.bytes);
    // An empty answer from the sender means success. Otherwise the dialog stays open with its
    // fields untouched and shows the reason.
    if (why.isEmpty()) {
        accept();
        return;
    }
    stateLabel->setText(why);
}
