// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Network Node" dialog of the Settings menu: makes one of COM1 to COM16
// a cluster node on the network (host, port, telnet or plain TCP) with the
// callsign that answers its log-in prompt and the commands sent after it.
// It edits values only; the main window's handler applies them.

#include "LoginWatcher.h"
#include "NodeAddress.h"

#include <QDialog>
#include <cstdint>
#include <functional>

class ComPortNames;
class NodeProfiles;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

struct NodeSetup
{
    std::uint16_t comNumber = 1;
    NodeAddress address;
    NodeLogin login;
};

class NodeDialog : public QDialog
{
    Q_OBJECT
public:
    // The addresses and log-ins shown are those of names and profiles,
    // which outlive the dialog.
    NodeDialog(const ComPortNames& names, const NodeProfiles& profiles,
               QWidget* parent = nullptr);

    // Shows what COM comNumber is now (its node, or empty fields).
    void showPort(std::uint16_t comNumber);
    // The values as entered; valid() says whether they make a node.
    NodeSetup setup() const;
    bool valid() const;

    // Runs the dialog; true when the operator chose OK. A test may install a
    // runner that fills the dialog in and answers in its place.
    bool execute();
    using Runner = std::function<bool(NodeDialog&)>;
    static void SetTestHook(Runner runner);

    QComboBox* PortBox = nullptr;
    QLineEdit* HostEdit = nullptr;
    QSpinBox* PortNumberBox = nullptr;
    QCheckBox* PlainTcpBox = nullptr;
    QLineEdit* CallsignEdit = nullptr;
    QPlainTextEdit* CommandsEdit = nullptr;
    QLabel* HintLabel = nullptr;
    QDialogButtonBox* Buttons = nullptr;

private:
    void updateHint();

    const ComPortNames& m_names;
    const NodeProfiles& m_profiles;
};
