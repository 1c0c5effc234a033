// SPDX-License-Identifier: GPL-3.0-or-later
#include "BandChoiceDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

// Lists the bands except Other, keeps each band's value in its item's user data, and starts on the
// radio's band or 20m. A row change by the operator sets m_chosen, after which setRadioBand no
// longer moves the selection. Double click and OK both accept, and band() then reads the current
// row.
BandChoiceDialog::BandChoiceDialog(std::optional<Band> radioBand, QWidget* parent)
    : QDialog(parent), m_list(new QListWidget(this))
{
    setWindowTitle(tr("Band Map"));
    auto* label = new QLabel(tr("&Band:"), this);
    label->setBuddy(m_list);
    for (Band b : BandPlan::bands()) {
        if (b == Band::Other)
            continue;
        auto* item = new QListWidgetItem(BandPlan::name(b), m_list);
        item->setData(Qt::UserRole, int(b));
    }
    select(radioBand && *radioBand != Band::Other ? *radioBand : Band::B20m);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { m_chosen = true; });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    m_list->setFocus();
}

void BandChoiceDialog::select(Band band)
{
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->data(Qt::UserRole).toInt() == int(band)) {
            // Without the blocker this row change would set m_chosen, and the first band from the
            // radio would shut out later ones. The selection model is a separate object, so the
            // list still shows the new row.
            const QSignalBlocker quiet(m_list);
            m_list->setCurrentRow(i);
            return;
        }
    }
}

void BandChoiceDialog::setRadioBand(Band band)
{
    if (!m_chosen && band != Band::Other)
        select(band);
}

Band BandChoiceDialog::band() const
{
    const QListWidgetItem* item = m_list->currentItem();
    // With no current row the answer is 20m, as at the start.
    return item ? Band(item->data(Qt::UserRole).toInt()) : Band::B20m;
}
