// SPDX-License-Identifier: GPL-3.0-or-later
#include "SendSpotFeature.h"

#include "SendSpotDialog.h"

#include <QAction>

// Ties the menu action, the dialog and the Monitor port together through the hooks. Both open()
// methods end in show(), which creates the dialog on first need and gives it a sender that checks
// the connection again before it writes. updateEnabled() passes the connection state to the action
// and to an open dialog.
SendSpotFeature::SendSpotFeature(Hooks hooks, QWidget* window, QObject* parent)
    : QObject(parent), m_hooks(std::move(hooks)), m_window(window)
{
    SendSpot1 = new QAction(tr("Se&nd Spot..."), this);
    updateEnabled();
}

SendSpotFeature::~SendSpotFeature()
{
    // The window is the dialog's parent, so the dialog could outlive this object, which its sender
    // captures.
    delete m_dialog.data();
}

SendSpotDialog* SendSpotFeature::dialog() const
{
    return m_dialog.data();
}

QList<Feature::Command> SendSpotFeature::commands()
{
    return {{SendSpot1, [this] { open(); }}};
}

bool SendSpotFeature::isConnected() const
{
    return m_hooks.connected && m_hooks.connected();
}

QString SendSpotFeature::reason() const
{
    QString why = m_hooks.whyNot ? m_hooks.whyNot() : QString();
    // Must never be empty: setBlocked() and the sender's caller both read an empty text as "no
    // obstacle".
    if (why.isEmpty())
        why = tr("The Monitor port is not connected.");
    return why;
}

void SendSpotFeature::updateEnabled()
{
    const bool on = isConnected();
    const QString tip = on ? tr("Send a spot to the node of the Monitor port") : reason();
    SendSpot1->setEnabled(on);
    SendSpot1->setToolTip(tip);
    SendSpot1->setStatusTip(tip);
    if (m_dialog)
        m_dialog->setBlocked(on ? QString() : tip);
}

void SendSpotFeature::open()
{
    std::optional<double> kHz;
    if (m_hooks.radioKHz)
        kHz = m_hooks.radioKHz();
    show(kHz, m_hooks.callUnderCaret ? m_hooks.callUnderCaret() : QString());
}

void SendSpotFeature::open(double kHz, const QString& call)
{
    show(kHz, call);
}

void SendSpotFeature::show(std::optional<double> kHz, const QString& call)
{
    if (!m_dialog) {
        m_dialog = new SendSpotDialog(m_window);
        // Closing deletes the dialog, the QPointer turns null, and the next show() builds a new
        // one.
        m_dialog->setAttribute(Qt::WA_DeleteOnClose);
        m_dialog->setSender([this](const QByteArray& bytes) -> QString {
            // The port may have gone since the state was last told.
            if (!isConnected()) {
                updateEnabled();
                return reason();
            }
            if (m_hooks.send)
                m_hooks.send(bytes);
            emit sent(bytes);
            return {};
        });
    }
    updateEnabled();
    m_dialog->fill(kHz, call);
    m_dialog->open();
    m_dialog->raise();
    m_dialog->activateWindow();
}
