// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SourcesSetup: the feature of Settings, Sources... It reads the section
// "Sources" of the settings file and hands the choices to the source set;
// the dialog changes them (the set then restarts what changed and starts
// the new ones), and only the entries changed in the dialog are written.

#include "Feature.h"
#include "SourceChoices.h"

#include <QObject>

class QAction;
class QWidget;
class SourceSet;

class SourcesSetup : public QObject, public Feature
{
    Q_OBJECT
public:
    // `window`: the parent of the dialog.
    SourcesSetup(SourceSet& sources, QWidget* window);

    QList<Command> commands() override;
    void load(const TIniFile& ini) override;
    void save(TIniFile& ini) const override;

    // Opens the dialog and takes what the operator chose.
    void setUp();

    QAction* const SourcesItem;

private:
    SourceSet& m_sources;
    QWidget* m_window;
    SourceChoices m_loaded; // as the file had them
};
