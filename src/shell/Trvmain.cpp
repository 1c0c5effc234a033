// SPDX-License-Identifier: GPL-3.0-or-later
#include "Trvmain.h"

#include "AdXPort.h"
#include "ComPort.h"
#include "ErrorBox.h"
#include "Feature.h"
#include "FocusReport.h"
#include "FontDialog.h"
#include "GrowingLayout.h"
#include "IniFile.h"
#include "Kxmemo16.h"
#include "ListWindowsFont.h"
#include "MenuItemAccessible.h"
#include "MessageBox.h"
#include "SpotFeatures.h"
#include "PaneCycle.h"
#include "SpeechControl.h"
#include "StatusRow.h"
#include "NodeLinkStatus.h"
#include "NodeSocketDevice.h"
#include "SerialDevice.h"
#include "SourceSet.h"
#include "Terminal.h"
#include "TalkTrigger.h"
#include "Trvabout.h"
#include "ComPortNames.h"
#include "NodeProfiles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <utility>

#include <cstdio>

namespace {

QFont courierNew(int pixelHeight)
{
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(pixelHeight);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

// The status bar's height; it stays on the bottom edge of the client area.
constexpr int StatusBarHeight = 30;

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

} // namespace

TTarvik16main::TTarvik16main(QWidget* parent)
    : QMainWindow(parent),
      Session(new MonitorSession(this)),
      LineBuffer(Session->LineBuffer),
      LineTriggerArmed(Session->LineTriggerArmed),
      DXWorkingString(Session->DXWorkingString),
      AnnouncementWorkingString(Session->AnnouncementWorkingString),
      UserTriggerString(Session->UserTriggerString)
{
    // The session's port opens a network device for a node's path.
    NodeSocketDevice::registerKinds(Session->devices(), Nodes);
    buildForm();
    bindHandlers();
    FormCreate();
}

TTarvik16main::~TTarvik16main()
{
    // The terminal pane reads from the port: take it off before the port goes.
    if (ApdTerminal1)
        ApdTerminal1->SetComPort(nullptr);
    // The session's port may hold a node's device, which reads Nodes.
    delete Session;
}

void TTarvik16main::CreateDialogs()
{
    if (!AboutBox)
        AboutBox = new TAboutBox(this);
    if (!ComPortOptions)
        ComPortOptions = new TComPortOptions(this);
}

// The window as its form describes it.
void TTarvik16main::buildForm()
{
    setWindowTitle(QStringLiteral("Tarvik 16"));
    setAccessibleName(QStringLiteral("Tarvik 16"));
    MenuItemAccessible::install();
    QFont windowFont(QStringLiteral("Arial"));
    windowFont.setPixelSize(13);
    setFont(windowFont);
    setGeometry(153, 80, 595, 484);

    MainMenu1 = menuBar();
    File1 = MainMenu1->addMenu(QStringLiteral("&File"));
    ClearTerminal1 = File1->addAction(QStringLiteral("&Clear Terminal"));
    Exit1 = File1->addAction(QStringLiteral("E&xit"));
    Settings1 = MainMenu1->addMenu(QStringLiteral("&Settings"));
    Communications1 = Settings1->addAction(QStringLiteral("&Communications"));
    NetworkNode1 = Settings1->addAction(QStringLiteral("&Network Node..."));
    Font1 = Settings1->addAction(QStringLiteral("&Font"));
    ListFont1 = Settings1->addAction(QStringLiteral("&List Windows Font"));
    GrowingLayout1 = Settings1->addAction(QStringLiteral("&Growing Layout"));
    GrowingLayout1->setCheckable(true);
    TalkTrigger1 = Settings1->addAction(QStringLiteral("Talk &Trigger..."));
    Monitor1 = MainMenu1->addAction(QStringLiteral("&Monitor"));
    Help1 = MainMenu1->addMenu(QStringLiteral("&Help"));
    About1 = Help1->addAction(QStringLiteral("&About"));

    auto* client = new QWidget(this);
    setCentralWidget(client);
    client->installEventFilter(this);

    kxDXWindow = new TkxMemo(client);
    kxDXWindow->setObjectName(QStringLiteral("kxDXWindow"));
    kxDXWindow->setGeometry(8, 8, 569, 145);
    kxDXWindow->setFont(courierNew(11));
    setTextColour(kxDXWindow, QColor(0xFF, 0x00, 0x00));
    kxDXWindow->SetLines({QStringLiteral("DX Window")});
    kxDXWindow->SetMaxRows(255);
    kxDXWindow->SetDeferredMirror(true); // a burst of spots is shown in one go
    kxDXWindow->setAccessibleName(QStringLiteral("DX spots"));
    kxDXWindow->setAccessibleDescription(
        QStringLiteral("The DX spots received from the cluster, newest last"));

    kxMemoAnnouncements = new TkxMemo(client);
    kxMemoAnnouncements->setObjectName(QStringLiteral("kxMemoAnnouncements"));
    kxMemoAnnouncements->setGeometry(8, 168, 569, 89);
    kxMemoAnnouncements->setFont(courierNew(11));
    setTextColour(kxMemoAnnouncements, QColor(0x00, 0x00, 0x80));
    kxMemoAnnouncements->SetLines({QStringLiteral("Announcement Window")});
    kxMemoAnnouncements->SetMaxRows(255);
    kxMemoAnnouncements->SetDeferredMirror(true);
    kxMemoAnnouncements->setAccessibleName(QStringLiteral("Announcements"));
    kxMemoAnnouncements->setAccessibleDescription(QStringLiteral(
        "Announcements, talk, WWV bulletins and lines with your trigger text, newest last"));

    ApdComPort1 = &Session->port();
    ApdComPort1->SetComNumber(1);
    ApdComPort1->SetBaud(9600);
    ApdComPort1->SetAutoOpen(false);
    ApdComPort1->SetSWFlowOptions(TSWFlowOptions::swfBoth);
    ApdComPort1->SetBufferFull(3072);
    ApdComPort1->SetBufferResume(1024);
    ApdComPort1->SetErrorSink(ErrorBox::showException);

    ApdTerminal1 = new TApdTerminal(client);
    ApdTerminal1->setObjectName(QStringLiteral("ApdTerminal1"));
    ApdTerminal1->move(8, 272);
    ApdTerminal1->SetFont({courierNew(12), QColor(0xFF, 0xFF, 0x00)});
    ApdTerminal1->SetComPort(ApdComPort1);
    ApdTerminal1->SetErrorSink(ErrorBox::showException);
    ApdTerminal1->SetActive(true);
    ApdTerminal1->resize(ApdTerminal1->sizeHint());

    Panel1 = new TStatusBar(client);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setAccessibleName(QStringLiteral("Status bar"));
    Panel1->setAutoFillBackground(true); // nothing behind it shows through
    auto statusLabel = [this](int left, const QString& text, const QString& name) {
        auto* label = new TStatusField(text, Panel1);
        label->SetFormLeft(left);
        label->move(left, 8);
        label->adjustSize();
        label->setAccessibleName(name);
        return label;
    };
    COMLabel = statusLabel(16, QStringLiteral("COM?"), QStringLiteral("Port"));
    BaudLabel = statusLabel(64, QStringLiteral("9600"), QStringLiteral("Speed"));
    ParityLabel = statusLabel(104, QStringLiteral("N"), QStringLiteral("Parity"));
    DatabitsLabel = statusLabel(120, QStringLiteral("8"), QStringLiteral("Data bits"));
    StopBitsLabel = statusLabel(136, QStringLiteral("1"), QStringLiteral("Stop bits"));
    StatusLabel = statusLabel(176, QStringLiteral("Monitoring OFF"), QStringLiteral("Monitoring"));
    ScrollbackModeLabel =
        statusLabel(464, QStringLiteral("Normal Mode"), QStringLiteral("Terminal mode"));
    // Two labels change their text as the program runs. The monitoring label
    // starts with the longer of its texts; the mode label gets room for it.
    auto fitLongest = [](QLabel* label, const QString& longest) {
        label->resize(qMax(label->width(), label->fontMetrics().horizontalAdvance(longest) + 2),
                      label->height());
    };
    fitLongest(ScrollbackModeLabel, QStringLiteral("Scrollback Mode"));
    // The operator hears these two change wherever the focus is.
    StatusLabel->SetAnnounced(true);
    ScrollbackModeLabel->SetAnnounced(true);
    // The monitoring field shows the whole of each text it is given (a
    // node's "Connecting to HOST:PORT" is long): the fields after it move on
    // when it needs the room.
    connect(StatusLabel, &TStatusField::TextChanged, this, [this] {
        StatusLabel->adjustSize();
        placeStatusFields();
    });

    FontDialog1 = new TFontDialog(this);
    buildLayoutChoices();
    Talk = std::make_unique<TalkTrigger>();

    Spots = new SpotFeatures(this, kxDXWindow);

    setTabOrder(kxDXWindow, kxMemoAnnouncements);
    setTabOrder(kxMemoAnnouncements, ApdTerminal1);

    Panes = new PaneCycle(this, {ApdTerminal1, kxDXWindow, kxMemoAnnouncements});
    Speech = new SpeechControl([this] { return ApdTerminal1->Scrollback(); }, this);
    // Wanted stations and tunings are spoken where speech is on, and a
    // spoken spot names its country where the country file knows it.
    Spots->setSpeaker([this](const QString& text) { Speech->Say(text); });
    Speech->SetCountryOf([this](const Spot& spot) { return Spots->countryOf(spot); });
}

// Every handler runs guarded: an error it does not deal with itself goes to
// the error box and the program goes on.
void TTarvik16main::BindCommand(QAction* action, std::function<void()> run)
{
    connect(action, &QAction::triggered, this, [this, run = std::move(run)] {
        if (run)
            ErrorBox::guarded(run);
        FocusReport::afterCommand(ApdTerminal1);
    });
}

void TTarvik16main::AddFeature(Feature& feature, QMenu* menu)
{
    for (const Feature::Command& command : feature.commands()) {
        if (!command.action) {
            menu->addSeparator();
            continue;
        }
        menu->addAction(command.action);
        BindCommand(command.action, command.run);
    }
    m_features.append(&feature);
}

void TTarvik16main::bindHandlers()
{
    auto bind = [this](QAction* action, void (TTarvik16main::*handler)()) {
        BindCommand(action, [this, handler] { (this->*handler)(); });
    };
    bind(ClearTerminal1, &TTarvik16main::ClearTerminal1Click);
    bind(Exit1, &TTarvik16main::Exit1Click);
    bind(Communications1, &TTarvik16main::Communications1Click);
    bind(Font1, &TTarvik16main::Font1Click);
    bind(ListFont1, &TTarvik16main::ListFont1Click);
    bind(GrowingLayout1, &TTarvik16main::GrowingLayout1Click);
    bind(TalkTrigger1, &TTarvik16main::TalkTrigger1Click);
    bind(Monitor1, &TTarvik16main::Monitor1Click);
    bind(About1, &TTarvik16main::About1Click);
    // Queued: a problem found while a line is routed is shown once the
    // routing handler has ended, not from inside it.
    m_focusAfterBoxTimer.setSingleShot(true);
    m_focusAfterBoxTimer.setInterval(1000);
    connect(&m_focusAfterBoxTimer, &QTimer::timeout, this, [this] { m_focusAfterBox.clear(); });
    connect(
        Spots, &SpotFeatures::problem, this,
        [this](const QString& title, const QString& text) {
            // The box is about what the operator did where the focus is (a
            // tune from the DX window): the focus goes back there after it.
            const QPointer<QWidget> back = QApplication::focusWidget();
            MessageBox::show(this, QMessageBox::Warning, title, text);
            if (!back || back->window() != this)
                return;
            if (isActiveWindow())
                back->setFocus(Qt::OtherFocusReason);
            // The window manager may make the window active again only now.
            // (Only for that activation: a second box within the second
            // restarts the wait for its own.)
            m_focusAfterBox = back;
            m_focusAfterBoxTimer.start();
        },
        Qt::QueuedConnection);
    connect(
        Speech, &SpeechControl::problem, this,
        [this](const QString& title, const QString& text) {
            MessageBox::show(this, QMessageBox::Warning, title, text);
        },
        Qt::QueuedConnection);
    bind(NetworkNode1, &TTarvik16main::NetworkNode1Click);

    // The Spots menu before Help; the Speak items at the end of Settings.
    Spots->Spots1 = new QMenu(tr("S&pots"), MainMenu1);
    MainMenu1->insertMenu(Help1->menuAction(), Spots->Spots1);
    for (Feature* part : Spots->features())
        AddFeature(*part, Spots->Spots1);
    AddFeature(*Speech, Settings1);
    bindSpotViews();

    connect(Session, &MonitorSession::dxLine, this, &TTarvik16main::SessionDXLine);
    connect(Session, &MonitorSession::announcement, this, &TTarvik16main::SessionAnnouncement);
    connect(Session, &MonitorSession::stateChanged, this, &TTarvik16main::SessionStateChanged);
    connect(Session, &MonitorSession::deviceLost, this, &TTarvik16main::SessionDeviceLost);
    ApdComPort1->SetOnTriggerAvail(
        [this](TApdComPort& cp, std::uint16_t count) { ApdComPort1TriggerAvail(cp, count); });
    ApdComPort1->SetOnTriggerData(
        [this](TApdComPort& cp, std::uint16_t handle) { ApdComPort1TriggerData(cp, handle); });
    ApdComPort1->SetOnDeviceLost(
        [this](TApdComPort& cp, const QString& reason) { ApdComPort1DeviceLost(cp, reason); });
    ApdComPort1->SetOnStreamStart([this](TApdComPort& cp) { ApdComPort1StreamStart(cp); });
    // A line the DX window takes is spoken, with the spot read from it.
    connect(kxDXWindow, &TkxMemo::rowAdded, Speech,
            [this](const QString& line) { Speech->SpotAdded(line, m_spotShown); });
    connect(kxMemoAnnouncements, &TkxMemo::rowAdded, Speech, &SpeechControl::AnnouncementAdded);
    ApdTerminal1->SetOnKeyDown(
        [this](TApdTerminal& sender, std::uint16_t& key, Qt::KeyboardModifiers shift) {
            ApdTerminal1KeyDown(sender, key, shift);
        });
}

void TTarvik16main::FormCreate()
{
    LoadSettings();
    UpdatePortLabels();
    startSpotViews();
}

void TTarvik16main::FormActivate()
{
    if (const QPointer<QWidget> back = std::exchange(m_focusAfterBox, nullptr)) {
        back->setFocus(Qt::ActiveWindowFocusReason);
        return;
    }
    ApdTerminal1->setFocus();
}

void TTarvik16main::FormClose()
{
    ApdComPort1->SetOpen(false);
    SaveSettings();
}

void TTarvik16main::UpdatePortLabels()
{
    static constexpr const char* parityLetters[] = {"N", "O", "E", "M", "S"};
    auto show = [](TStatusField* label, const QString& text) {
        label->setText(text);
        label->adjustSize();
    };
    show(COMLabel, QStringLiteral("COM%1").arg(ApdComPort1->ComNumber()));
    // The line settings do not apply to every kind of device (a network node).
    if (!Session->capabilities().lineSettings) {
        for (TStatusField* label : {BaudLabel, ParityLabel, DatabitsLabel, StopBitsLabel})
            show(label, QStringLiteral("-"));
    } else {
        show(BaudLabel, QString::number(ApdComPort1->Baud()));
        const auto parity = static_cast<unsigned>(ApdComPort1->Parity());
        if (parity < std::size(parityLetters))
            show(ParityLabel, QString::fromLatin1(parityLetters[parity]));
        show(DatabitsLabel, QString::number(ApdComPort1->DataBits()));
        show(StopBitsLabel, QString::number(ApdComPort1->StopBits()));
    }
    placeStatusFields();
}

// The fields never overlap, and the window never hides one of them.
void TTarvik16main::placeStatusFields()
{
    const int fieldsRight = StatusRow::place(Panel1, 6);
    centralWidget()->setMinimumSize(
        StatusRow::clientMinimum(centralWidget(), Panel1, StatusBarHeight, fieldsRight));
}

void TTarvik16main::About1Click()
{
    CreateDialogs();
    AboutBox->show();
    AboutBox->raise();
    AboutBox->activateWindow();
}

// The trigger and its alert, set in the program; the dialog offers "CALL de"
// from the callsign the port's node logs in with (or any node's).
void TTarvik16main::TalkTrigger1Click()
{
    QByteArray callsign = Nodes.login(ApdComPort1->ComNumber()).callsign;
    for (std::uint16_t n = 1; callsign.trimmed().isEmpty() && n <= ComPortNames::HighestPort; ++n)
        callsign = Nodes.login(n).callsign;
    TalkTriggerDialog dialog(TalkTrigger::triggerFor(callsign), this);
    dialog.setSettings({UserTriggerString.bytes(), Talk->alertOn()});
    if (!dialog.Execute())
        return;
    const TalkTriggerSettings chosen = dialog.settings();
    if (chosen.trigger != UserTriggerString.bytes())
        UserTriggerString = ShortString(chosen.trigger);
    Talk->setAlert(chosen.alert);
}

void TTarvik16main::TalkLine(const QByteArray& line)
{
    if (Talk->alertOn() && Spots)
        Spots->alertTalk(line);
}

void TTarvik16main::Exit1Click()
{
    close();
}

void TTarvik16main::closeForSignal()
{
    m_closingForSignal = true;
    close();
    m_closingForSignal = false;
}

void TTarvik16main::closeEvent(QCloseEvent* event)
{
    closeAsked(event);
    // The program ends with its main window: the windows of its own (the
    // spot table, band maps, sources) go with it.
    if (event->isAccepted())
        for (QWidget* other : QApplication::topLevelWidgets())
            if (other != this && other->isVisible() && !other->isModal())
                other->hide();
}

void TTarvik16main::closeAsked(QCloseEvent* event)
{
    try {
        FormClose();
        event->accept();
    } catch (const EIniFileError& error) {
        // The settings cannot be written: say why, and let the operator quit
        // without them, for the file may stay unwritable for good.
        QString text = QString::fromUtf8(error.what()) + QLatin1Char('.');
        if (!error.reason().isEmpty())
            text += QLatin1Char('\n') + error.reason() + QLatin1Char('.');
        if (m_closingForSignal) {
            std::fprintf(stderr, "tarvik16: %s\ntarvik16: quitting without saving the settings\n",
                         qPrintable(text));
            event->accept();
            return;
        }
        const int quitWithoutSaving = 1;
        const int choice = MessageBox::choose(
            this, QMessageBox::Critical, QStringLiteral("Tarvik 16"), text,
            {QStringLiteral("&Stay Open"), QStringLiteral("&Quit Without Saving")}, 0);
        // Staying open, closing again runs the whole sequence again.
        if (choice == quitWithoutSaving)
            event->accept();
        else
            event->ignore();
    } catch (const std::exception& error) {
        // The window stays open; closing again runs the whole sequence again.
        event->ignore();
        ErrorBox::showException(error);
    }
}

bool TTarvik16main::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        ErrorBox::guarded([this] { FormActivate(); });
    return QMainWindow::event(event);
}

// Only the status bar follows the size of the window: it stays on the bottom
// edge of the client area, across its whole width.
bool TTarvik16main::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize) {
        const QWidget* client = centralWidget();
        Panel1->setGeometry(0, client->height() - StatusBarHeight, client->width(),
                            StatusBarHeight);
    }
    return QMainWindow::eventFilter(watched, event);
}
