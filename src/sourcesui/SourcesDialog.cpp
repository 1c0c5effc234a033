// SPDX-License-Identifier: GPL-3.0-or-later
#include "SourcesDialog.h"

#include "ComPortNames.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Builds one row per COM port and reads the operator's picks back out of the boxes. The
// constructor fills m_boxes in port order, so COM n sits at index n - 1, which choiceBox() and
// choices() rely on. Nothing is written to the settings here: execute() only tells whether the
// dialog was accepted, and choices() returns the picks. The runner held here is shared by all
// dialogs; while it is empty, execute() shows the real one.
SourcesDialog::Runner& runner()
{
    static SourcesDialog::Runner instance;
    return instance;
}

// The entries of a choice box, in order.
const std::optional<SourceKind> choicesInOrder[] = {std::nullopt, SourceKind::Node,
                                                    SourceKind::Skimmer};

} // namespace

SourcesDialog::SourcesDialog(const ComPortNames& names, std::uint16_t monitorComNumber,
                             const SourceChoices& choices, QWidget* parent)
    : QDialog(parent), m_choices(choices)
{
    setWindowTitle(QStringLiteral("Sources"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        QStringLiteral("Ports followed in the background besides the Monitor port, each as a "
                       "human cluster node or a skimmer feed:"),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    RefusedLabel = new QLabel(choices.refused().join(QLatin1Char('\n')), this);
    // The refused texts quote the settings file; as plain text, anything in them that looks like
    // markup is shown as written.
    RefusedLabel->setTextFormat(Qt::PlainText);
    RefusedLabel->setWordWrap(true);
    RefusedLabel->setVisible(!choices.refused().isEmpty());
    layout->addWidget(RefusedLabel);

    auto* grid = new QGridLayout;
    for (std::uint16_t n = 1; n <= ComPortNames::HighestPort; ++n) {
        const QString port = QStringLiteral("COM%1").arg(n);
        const QString address = names.devicePath(n);
        auto* box = new QComboBox(this);
        box->addItems({QStringLiteral("none"), QStringLiteral("Node"), QStringLiteral("Skimmer")});
        const auto chosen = choices.kind(n);
        // These indexes follow the order of the items added above and of choicesInOrder, through
        // which choices() maps them back; all three must change together.
        box->setCurrentIndex(!chosen ? 0 : *chosen == SourceKind::Node ? 1 : 2);
        auto* name = new QLabel(port, this);
        name->setBuddy(box);
        auto* where = new QLabel(address, this);
        where->setTextFormat(Qt::PlainText);
        QString accessible = QStringLiteral("%1, %2").arg(port, address);
        grid->addWidget(name, n - 1, 0);
        grid->addWidget(where, n - 1, 1);
        grid->addWidget(box, n - 1, 2);
        // The Monitor port keeps a working choice box, because SourceSet::kindOf() takes the kind
        // of its reports from the same choices.
        if (n == monitorComNumber) {
            const QString note = QStringLiteral("the Monitor port: not opened twice");
            grid->addWidget(new QLabel(note, this), n - 1, 3);
            accessible += QStringLiteral(", ") + note;
        }
        box->setAccessibleName(accessible);
        m_boxes.push_back(box);
    }
    layout->addLayout(grid);

    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(Buttons);
    if (!m_boxes.empty())
        m_boxes.front()->setFocus();
}

QComboBox* SourcesDialog::choiceBox(std::uint16_t comNumber) const
{
    return comNumber >= 1 && comNumber <= m_boxes.size() ? m_boxes[comNumber - 1] : nullptr;
}

SourceChoices SourcesDialog::choices() const
{
    // Starting from the choices given to the constructor carries over the refused texts, which no
    // box holds.
    SourceChoices chosen = m_choices;
    for (std::uint16_t n = 1; n <= m_boxes.size(); ++n) {
        const int at = m_boxes[n - 1]->currentIndex();
        // An index of -1, a box with nothing selected, counts as none.
        chosen.set(n, choicesInOrder[at >= 0 && at < 3 ? at : 0]);
    }
    return chosen;
}

bool SourcesDialog::execute()
{
    if (runner())
        return runner()(*this);
    return exec() == QDialog::Accepted;
}

void SourcesDialog::SetTestHook(Runner r)
{
    // The runner stays in place for later dialogs too, until another call replaces it; an empty
    // one brings exec() back into use.
    runner() = std::move(r);
}
