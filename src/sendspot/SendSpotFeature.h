// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SendSpotFeature: Send Spot... sends a spot to the node of the Monitor
// port. The dialog opens with the radio's frequency and the call under the
// caret of the window the operator is in (or what the band map gives); the
// node's answer comes back as any other line. The item is off while the port
// is not connected, the reason in its tool tip and status tip; the window
// calls updateEnabled() whenever the session's state changes. A dialog open
// when the port goes away keeps what was typed and says why Send is off.
//
// The feature keeps no settings and has nothing to do with spots received.

#include "Feature.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QWidget;
class SendSpotDialog;

class SendSpotFeature : public QObject, public Feature
{
    Q_OBJECT
public:
    struct Hooks
    {
        std::function<bool()> connected;                 // the Monitor port can send now
        std::function<QString()> whyNot;                 // and why not, for the operator
        std::function<void(const QByteArray&)> send;     // writes to the Monitor port
        std::function<std::optional<double>()> radioKHz; // none: no radio read
        std::function<QString()> callUnderCaret;         // empty: none
    };

    // The dialog opens over `window`.
    SendSpotFeature(Hooks hooks, QWidget* window, QObject* parent = nullptr);
    ~SendSpotFeature() override;

    QAction* SendSpot1 = nullptr;

    QList<Command> commands() override;
    void load(const TIniFile&) override {}
    void save(TIniFile&) const override {}

    // The item (and an open dialog) follow whether the port is connected.
    void updateEnabled();

    // The dialog with the radio's frequency and the call under the caret.
    void open();
    // The dialog with this frequency and call (the band map's key).
    void open(double kHz, const QString& call);

    // The dialog while it is open; null otherwise.
    SendSpotDialog* dialog() const;

signals:
    // A line went to the node.
    void sent(const QByteArray& bytes);

private:
    void show(std::optional<double> kHz, const QString& call);
    bool isConnected() const;
    QString reason() const;

    Hooks m_hooks;
    QWidget* m_window;
    QPointer<SendSpotDialog> m_dialog;
};
