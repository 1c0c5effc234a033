// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// StationLogFeature: the station's log as a feature of the main window. Its
// one item, "Station Log...", opens a dialog that chooses the ADIF file and
// shows what was read from it; the file is kept as [Station Log] File=PATH
// (written only when the operator chose another). Without a file nothing is
// needed and every spot is as before.
//
// The spot table asks neededLookup() what each spot is needed for, and asks
// again after neededChanged(). The countries come from the lookup given with
// setCountryLookup (the country file's names); without one only the calls
// worked before are marked, and the dialog says so.

#include "Feature.h"
#include "StationLog.h"

#include <QDialog>
#include <QObject>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// What was read, as the dialog shows it: "12,345 QSOs read; 2 damaged
// records skipped", or why the file cannot be read.
QString stationLogState(const StationLog& log);

class StationLogDialog : public QDialog
{
    Q_OBJECT
public:
    StationLogDialog(const StationLog& log, QWidget* parent = nullptr);

    // The file as typed, blanks at the ends removed.
    QString file() const;
    void setFile(const QString& path);

    QLineEdit* fileEdit = nullptr;
    QPushButton* browseButton = nullptr;
    QLabel* stateLabel = nullptr;
    QLabel* countryLabel = nullptr;

private:
    void showState();
    void browse();

    const StationLog& m_log;
};

class StationLogFeature : public QObject, public Feature
{
    Q_OBJECT
public:
    using NeededLookup =
        std::function<Needed(const QByteArray& call, Band band, Mode mode, const QString& country)>;

    // window: the dialog's parent.
    explicit StationLogFeature(QWidget* window, QObject* parent = nullptr);

    QList<Command> commands() override;
    void load(const TIniFile& ini) override;
    void save(TIniFile& ini) const override;

    StationLog& log() { return m_log; }
    const StationLog& log() const { return m_log; }
    void setFile(const QString& path);
    void setCountryLookup(LogIndex::CountryLookup lookup);
    // What a spot is needed for; Nothing while no log is read. Valid while
    // the feature lives (Nothing after).
    NeededLookup neededLookup();

    // Opens the dialog (the menu item's command).
    void StationLogClick();

    QAction* StationLog1 = nullptr;

signals:
    void neededChanged();

private:
    QWidget* m_window;
    StationLog m_log;
    bool m_changed = false;
};
