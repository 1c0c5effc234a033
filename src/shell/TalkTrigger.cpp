// SPDX-License-Identifier: GPL-3.0-or-later
#include "TalkTrigger.h"

#include "IniFile.h"
#include "ShortString.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString section = QStringLiteral("Talk Trigger");
const QString alertKey = QStringLiteral("Alert");

// The function-local static is built on the first call, so the hook is usable whatever the order
// of static initialisation. The reference lets SetTestHook replace what Execute reads.
TalkTriggerDialog::Runner& runner()
{
    static TalkTriggerDialog::Runner instance;
    return instance;
}

} // namespace

void TalkTrigger::setAlert(bool on)
{
    // Switching the alert off counts as a choice too: m_chosen is set whatever the value, so Save
    // then writes 0 instead of leaving the key out.
    m_alert = on;
    m_chosen = true;
}

void TalkTrigger::Load(const TIniFile& ini)
{
    // -1 stands for a key that is not there. A stored 1 gives chosen and on, 0 gives chosen and
    // off; another number, such as 2, also reads as off and is saved back as 0.
    const std::int32_t stored = ini.ReadInteger(section, alertKey, -1);
    m_chosen = stored != -1;
    m_alert = stored == 1;
}

void TalkTrigger::Save(TIniFile& ini) const
{
    if (m_chosen)
        ini.WriteInteger(section, alertKey, m_alert ? 1 : 0);
}

QByteArray TalkTrigger::triggerFor(const QByteArray& callsign)
{
    // Trimming comes before the empty test, so a callsign of blanks gives an empty result, not "
    // de", and the dialog disables its button.
    const QByteArray call = callsign.trimmed();
    return call.isEmpty() ? QByteArray() : call + " de";
}

TalkTriggerDialog::TalkTriggerDialog(const QByteArray& offered, QWidget* parent)
    : QDialog(parent), m_offered(offered)
{
    setWindowTitle(QStringLiteral("Talk Trigger"));
    setAccessibleName(QStringLiteral("Talk Trigger"));

    TriggerEdit = new QLineEdit(this);
    // The main window keeps the trigger in a ShortString, so the field takes no more than one
    // holds.
    TriggerEdit->setMaxLength(ShortString::MaxLength);
    TriggerEdit->setAccessibleName(QStringLiteral("Trigger text"));
    TriggerEdit->setAccessibleDescription(
        QStringLiteral("Lines holding this text go to the announcement window"));
    auto* label = new QLabel(QStringLiteral("&Trigger text:"), this);
    label->setBuddy(TriggerEdit);

    UseCallButton = new QPushButton(
        offered.isEmpty() ? QStringLiteral("&Use My Call (no node callsign set)")
                          : QStringLiteral("&Use \"%1\"").arg(QString::fromLatin1(offered)),
        this);
    UseCallButton->setAccessibleName(
        offered.isEmpty() ? QStringLiteral("Use my call")
                          : QStringLiteral("Use %1").arg(QString::fromLatin1(offered)));
    // Push buttons in a QDialog are auto-default: with the focus here, Enter would press this
    // button instead of OK.
    UseCallButton->setAutoDefault(false);
    UseCallButton->setEnabled(!offered.isEmpty());
    connect(UseCallButton, &QPushButton::clicked, this, [this] {
        // The offered text replaces what was typed; the focus moves to the field so that it can be
        // edited further.
        TriggerEdit->setText(QString::fromLatin1(m_offered));
        TriggerEdit->setFocus();
    });

    AlertBox = new QCheckBox(
        QStringLiteral("&Alert on lines with the trigger (as on a wanted call)"), this);
    AlertBox->setAccessibleName(QStringLiteral("Alert on lines with the trigger"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(label, TriggerEdit);
    form->addRow(QString(), UseCallButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(AlertBox);
    layout->addWidget(buttons);
    TriggerEdit->setFocus();
}

void TalkTriggerDialog::setSettings(const TalkTriggerSettings& settings)
{
    TriggerEdit->setText(QString::fromLatin1(settings.trigger));
    AlertBox->setChecked(settings.alert);
}

TalkTriggerSettings TalkTriggerDialog::settings() const
{
    // The text is returned as typed, blanks included; an emptied field gives an empty trigger.
    return {TriggerEdit->text().toLatin1(), AlertBox->isChecked()};
}

void TalkTriggerDialog::SetTestHook(Runner r)
{
    // Installing an empty Runner brings the real dialog back.
    runner() = std::move(r);
}

bool TalkTriggerDialog::Execute()
{
    // An empty std::function tests false. Callers read settings() only after true; Cancel and
    // Escape both give false.
    if (runner())
        return runner()(*this);
    return exec() == QDialog::Accepted;
}
