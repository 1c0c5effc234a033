// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SendSpotDialog: the spot the operator is about to send, with the line it
// makes shown as it is typed ("Will send: DX 14025.1 Q9XYZ up 2"), or why
// it cannot go ("Not sent: ..."). Send hands the line to the sender the
// dialog is given and closes once it is sent; a sender that cannot send
// says why, and the dialog stays open with what was typed. While sending is
// not possible at all (the port is not connected) Send is off and the
// reason is shown.

#include "SpotLine.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class SendSpotDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SendSpotDialog(QWidget* parent = nullptr);

    // The fields as the dialog opens: the frequency (none: left empty) and
    // the call; the focus goes to the first field left to fill.
    void fill(std::optional<double> kHz, const QString& call);

    // The line the fields make now.
    SpotLine::Line line() const;

    // Sends the bytes; gives back why not, or nothing once sent.
    using Sender = std::function<QString(const QByteArray& bytes)>;
    void setSender(Sender sender) { m_sender = std::move(sender); }
    // Why nothing can be sent now; empty: sending is possible.
    void setBlocked(const QString& reason);

    QLineEdit* frequencyEdit = nullptr;
    QLineEdit* callEdit = nullptr;
    QLineEdit* commentEdit = nullptr;
    QLabel* previewLabel = nullptr;
    QLabel* stateLabel = nullptr; // why sending is not possible, or failed
    QPushButton* sendButton = nullptr;
    QPushButton* cancelButton = nullptr;

private:
    void update();
    void send();

    Sender m_sender;
    QString m_blocked;
};
