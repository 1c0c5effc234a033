// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Sources window ("Sources - Tarvik 16"): the table of the background
// sources (a table for assistive tools: rows, columns, headers) and, for the
// source chosen with Show Lines (or Enter, or a double click on its row),
// its last 200 lines in a read-only view that goes on as lines come.
//
// SourcesWindowFeature is its item "Sources" for the Spots menu.

#include "BackgroundSource.h"
#include "Feature.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class SourceSet;

class SourcesWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SourcesWindow(SourceSet& sources, QWidget* parent = nullptr);

    // Shows the lines of the source of the table's current row.
    void showLines();
    BackgroundSource* shownSource() const;

    QTableView* Table = nullptr;
    QPushButton* ShowLinesButton = nullptr;
    QLabel* LinesLabel = nullptr;
    QPlainTextEdit* Lines = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(BackgroundSource* source);
    void flushLines();

    SourceSet& m_sources;
    QPointer<BackgroundSource> m_shown;
    QMetaObject::Connection m_following;
    // Lines come faster than anyone reads: they join the view a few times a
    // second, in one piece.
    QStringList m_pendingLines;
    QTimer m_flushTimer;
};

class SourcesWindowFeature : public QObject, public Feature
{
    Q_OBJECT
public:
    // `window`: the main window, the parent of the Sources window.
    SourcesWindowFeature(SourceSet& sources, QWidget* window);

    QList<Command> commands() override;
    void load(const TIniFile&) override {}
    void save(TIniFile&) const override {}

    // Opens the Sources window (made the first time), raised and active.
    void open();
    SourcesWindow* window() const { return m_sourcesWindow; }

    QAction* const SourcesItem;

private:
    SourceSet& m_sources;
    QWidget* m_window;
    QPointer<SourcesWindow> m_sourcesWindow;
};
