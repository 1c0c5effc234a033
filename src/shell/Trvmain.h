// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TTarvik16main: the main window, the view of one monitor session. It owns
// the session (the port to the TNC or node, the line being gathered, the
// routing), the two spot list windows, the terminal pane, the font dialog
// and the status bar labels, and the features that join it (Feature). All
// that it does is done by its handlers, bound to its menu items and
// components when it is built; each hands the work to the session or to a
// feature.

#include "MonitorSession.h"
#include "NodeProfiles.h"
#include "QuitSignals.h"
#include "ShortString.h"
#include "StatusField.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <optional>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QCloseEvent;
class QFrame;
class QLabel;
class QMenu;
class TApdComPort;
class TApdTerminal;
class TAboutBox;
class TIniFile;
class TComPortOptions;
class TkxMemo;
class TFontDialog;
class GrowingLayout;
class ListWindowsFont;
class SpotFeatures;
class PaneCycle;
class SendSpotFeature;
class BandMapFeature;
class SpotTableFeature;
class StationLogFeature;
class SourceSet;
class SourcesSetup;
class SourcesWindowFeature;
class SpeechControl;
class Feature;
class TalkTrigger;

class TTarvik16main : public QMainWindow, public SignalledClose
{
    Q_OBJECT
public:
    explicit TTarvik16main(QWidget* parent = nullptr);
    ~TTarvik16main() override;

    // The session the window shows; its port is ApdComPort1.
    MonitorSession* const Session;
    // The log-ins of network nodes, by COM number.
    NodeProfiles Nodes;

    // Components, named as the operator's form names them.
    QMenuBar* MainMenu1 = nullptr;
    TkxMemo* kxDXWindow = nullptr;
    TkxMemo* kxMemoAnnouncements = nullptr;
    TApdComPort* ApdComPort1 = nullptr;
    TApdTerminal* ApdTerminal1 = nullptr;
    QMenu* File1 = nullptr;
    QAction* ClearTerminal1 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* Settings1 = nullptr;
    QAction* Communications1 = nullptr;
    QAction* Font1 = nullptr;
    QAction* NetworkNode1 = nullptr;
    QAction* Monitor1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* About1 = nullptr;
    QFrame* Panel1 = nullptr;
    TStatusField* COMLabel = nullptr;
    TStatusField* BaudLabel = nullptr;
    TStatusField* StatusLabel = nullptr;
    TStatusField* ParityLabel = nullptr;
    TStatusField* DatabitsLabel = nullptr;
    TStatusField* StopBitsLabel = nullptr;
    TStatusField* ScrollbackModeLabel = nullptr;
    TFontDialog* FontDialog1 = nullptr;
    // The operator's choices of layout and of the list windows' font.
    QAction* GrowingLayout1 = nullptr;
    QAction* ListFont1 = nullptr;
    TFontDialog* ListFontDialog = nullptr;
    GrowingLayout* Layout = nullptr;
    std::unique_ptr<ListWindowsFont> ListFonts;
    // Filter, alerts, country, tuning and log of the DX spots.
    SpotFeatures* Spots = nullptr;
    // F6 and Shift+F6 between the terminal pane and the two list windows.
    PaneCycle* Panes = nullptr;
    // The Speak items of the Settings menu and the speaking of new lines.
    SpeechControl* Speech = nullptr;
    // Spots, Send Spot...: a spot sent to the Monitor port's node.
    SendSpotFeature* SendSpot = nullptr;
    // The sources followed besides the Monitor port (Settings, Sources...;
    // Spots, Sources), each its own session.
    SourceSet* BackgroundSources = nullptr;
    SourcesSetup* SourcesSetting = nullptr;
    SourcesWindowFeature* SourcesView = nullptr;
    // Spots, Spot Table: every source's spots merged and graded.
    SpotTableFeature* SpotTable = nullptr;
    // Spots, Band Map...: a map of a band following the radio.
    BandMapFeature* BandMaps = nullptr;
    // Settings, Station Log...: what the station's log says of each spot.
    StationLogFeature* StationLog = nullptr;

    // The session's line being gathered, its trigger and its last cuts.
    ShortString& LineBuffer;
    bool& LineTriggerArmed;
    ShortString& DXWorkingString;
    ShortString& AnnouncementWorkingString;

    // The user trigger text, loaded from the settings file at start, and
    // set by Settings, Talk Trigger...
    ShortString& UserTriggerString;
    QAction* TalkTrigger1 = nullptr;
    // Whether a line with the trigger raises an alert.
    std::unique_ptr<TalkTrigger> Talk;

    // The About box and the options dialog, created hidden at start by main().
    TAboutBox* AboutBox = nullptr;
    TComPortOptions* ComPortOptions = nullptr;

    // Creates the About box and the options dialog, hidden, once.
    void CreateDialogs();

    // Handlers.
    void FormCreate();
    void FormActivate();
    // The close sequence: closes the port and writes the settings; throws
    // when the settings cannot be written. The window then asks whether to
    // quit without saving ("Unable to write to Tarvik16.ini." and the reason
    // below it) and stays open unless told so; closed for a signal, it quits.
    void FormClose();
    void closeForSignal() override;
    void UpdatePortLabels();
    void About1Click();
    void Exit1Click();
    void Monitor1Click();
    void Communications1Click();
    void ClearTerminal1Click();
    void Font1Click();
    void GrowingLayout1Click();
    void TalkTrigger1Click();
    // A line the trigger sent to the announcement window.
    void TalkLine(const QByteArray& line);
    void ListFont1Click();
    // Network nodes: the Settings menu's command.
    void NetworkNode1Click();
    void ApdComPort1TriggerAvail(TApdComPort& cp, std::uint16_t count);
    void ApdComPort1TriggerData(TApdComPort& cp, std::uint16_t triggerHandle);
    void ApdTerminal1KeyDown(TApdTerminal& sender, std::uint16_t& key, Qt::KeyboardModifiers shift);
    // The device of the port went away while open.
    void ApdComPort1DeviceLost(TApdComPort& cp, const QString& reason);
    // Received bytes start afresh (the port opened, a node connected again):
    // the line being gathered is dropped.
    void ApdComPort1StreamStart(TApdComPort& cp);

    // Opens the port and arms the line trigger; the status bar then says
    // Monitoring ON. When the device cannot be had the serial port box says
    // `alreadyOpenText`, any other failure is an unknown open error, and the
    // status bar says Monitoring OFF; a port that did open stays open.
    void StartMonitoring(const QString& alreadyOpenText);
    // Arms the line trigger on the port, once per run.
    void ArmLineTrigger();
    // The settings steps of FormCreate and FormClose.
    void LoadSettings();
    void SaveSettings();

    // What the session hands on: a DX line, an announcement, its state (in
    // the status bar) and the loss of its device (a box).
    void SessionDXLine(const MonitorSession::DXLine& line);
    void SessionAnnouncement(const QByteArray& line, bool byUserTrigger);
    void SessionStateChanged(const MonitorSession::Status& status);
    void SessionDeviceLost(const QString& reason);
    // The status bar's words for a state of the session.
    static QString StatusText(const MonitorSession::Status& status);

    // Joins a feature to the window: its commands go into `menu`, bound
    // like every other command; its settings are read now and saved with
    // the window's; it is asked about every spot. Once per feature.
    void AddFeature(Feature& feature, QMenu* menu);
    // Binds a menu command: it runs guarded (an error goes to the error
    // box) and the focus is reported back on the pane after it.
    void BindCommand(QAction* action, std::function<void()> run);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void bindHandlers();
    void closeAsked(QCloseEvent* event);
    // The windows and commands over the spots of every source: the spot
    // table, the band maps, the sources, sending a spot, the station log.
    void bindSpotViews();
    bool monitorCanSend() const;
    QString whyMonitorCannotSend() const;
    QString callUnderCaret() const;
    // The background sources learn the Monitor port's COM number, names and
    // log-ins (the port changed, or the program starts).
    void sourcesFollowMonitorPort();
    void startSpotViews();
    void followStationLog();
    void buildLayoutChoices();
    void saveEntries(TIniFile& ini);
    void placeStatusFields();
    bool m_communicationsRunning = false;
    QList<Feature*> m_features;
    std::optional<double> m_radioKHz; // the radio's frequency, while a band map reads it
    bool m_tableShowsNeeded = false;
    // The spot of the DX line being given to the DX window now.
    const Spot* m_spotShown = nullptr;
    // The session's state shown last.
    MonitorSession::State m_lastState = MonitorSession::State::Off;
    bool m_closingForSignal = false;
    // Where the focus goes back to when the window is active again after a
    // spot feature's box (the DX window the operator tuned from), instead
    // of the pane; only for the activation that ends the box.
    QPointer<QWidget> m_focusAfterBox;
    QTimer m_focusAfterBoxTimer;
};
