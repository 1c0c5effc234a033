// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Sources dialog (Settings, Sources...): COM1 to COM16, each with the
// device or node address it is and a choice of none, Node (a human cluster
// node) or Skimmer (a skimmer feed). The Monitor port's own row says that it
// is followed by Monitor and not opened twice; entries of the settings file
// that were refused are named above the ports. Every choice is reached with
// Tab and named for assistive tools by its port and address.

#include "SourceChoices.h"

#include <QDialog>
#include <functional>
#include <vector>

class ComPortNames;
class QComboBox;
class QDialogButtonBox;
class QLabel;

class SourcesDialog : public QDialog
{
    Q_OBJECT
public:
    SourcesDialog(const ComPortNames& names, std::uint16_t monitorComNumber,
                  const SourceChoices& choices, QWidget* parent = nullptr);

    SourceChoices choices() const;
    // The choice box of COM n (1 to 16).
    QComboBox* choiceBox(std::uint16_t comNumber) const;

    // Runs the dialog; true when the operator chose OK. A test may install a
    // runner that fills the dialog in and answers in its place.
    bool execute();
    using Runner = std::function<bool(SourcesDialog&)>;
    static void SetTestHook(Runner runner);

    QLabel* RefusedLabel = nullptr;
    QDialogButtonBox* Buttons = nullptr;

private:
    SourceChoices m_choices;
    std::vector<QComboBox*> m_boxes; // COM1 first
};
