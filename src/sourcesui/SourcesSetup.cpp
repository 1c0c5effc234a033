// SPDX-License-Identifier: GPL-3.0-or-later
#include "SourcesSetup.h"

#include "SourceSet.h"
#include "SourcesDialog.h"

#include <QAction>

// Applies a confirmed dialog to the running source set and keeps the choices last read from the
// settings file as the baseline for saving. save compares the set's current choices with that
// baseline, which load fills.
SourcesSetup::SourcesSetup(SourceSet& sources, QWidget* window)
    : QObject(window), SourcesItem(new QAction(QStringLiteral("S&ources..."), this)),
      m_sources(sources), m_window(window)
{
}

QList<Feature::Command> SourcesSetup::commands()
{
    return {{SourcesItem, [this] { setUp(); }}};
}

void SourcesSetup::load(const TIniFile& ini)
{
    m_loaded = SourceChoices::load(ini);
    m_sources.setChoices(m_loaded);
}

void SourcesSetup::save(TIniFile& ini) const
{
    m_sources.choices().saveChanges(ini, m_loaded);
}

void SourcesSetup::setUp()
{
    SourcesDialog dialog(m_sources.environment().names, m_sources.environment().monitorComNumber,
                         m_sources.choices(), m_window);
    if (!dialog.execute())
        return;
    const SourceChoices chosen = dialog.choices();
    // A dialog confirmed without a change ends here, so the set is neither given choices nor
    // started.
    if (chosen == m_sources.choices())
        return;
    m_sources.setChoices(chosen);
    // Chosen sources connect now, whether the program started the set or not.
    m_sources.start();
}
