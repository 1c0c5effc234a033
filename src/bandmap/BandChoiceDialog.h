// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which band's map to open: a list of the bands, the radio's band chosen
// when it is known (also when the radio's frequency comes while the dialog
// is open, unless the operator chose already), else 20m.

#include "BandPlan.h"

#include <QDialog>

class QListWidget;

class BandChoiceDialog : public QDialog
{
    Q_OBJECT
public:
    explicit BandChoiceDialog(std::optional<Band> radioBand, QWidget* parent = nullptr);

    Band band() const;
    // The radio's band came to be known.
    void setRadioBand(Band band);

private:
    void select(Band band);

    QListWidget* m_list;
    bool m_chosen = false;
};
