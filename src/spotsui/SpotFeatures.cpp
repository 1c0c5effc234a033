#include "SpotFeatures.h"

#include "DesktopNotifier.h"
#include "IniFile.h"
#include "Kxmemo16.h"
#include "RigctldClient.h"
#include "Spot.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

namespace {

const QString filterSection = QStringLiteral("Spot Filter");
const QString alertsSection = QStringLiteral("Spot Alerts");
const QString radioSection = QStringLiteral("Rig Control");
const QString countrySection = QStringLiteral("Country File");
const QString logSection = QStringLiteral("Spot Log");

// A value of the settings file holds 255 characters; a longer text goes
// into "Key", "Key 2", "Key 3" ... and a shorter one blanks what is left.
constexpr qsizetype PartLength = 250;

QString partKey(const QString& key, int part)
{
    return part == 1 ? key : QStringLiteral("%1 %2").arg(key).arg(part);
}

QString readLong(const TIniFile& ini, const QString& section, const QString& key)
{
    QByteArray text;
    for (int part = 1; part < 1000; ++part) {
        const QByteArray piece = ini.ReadString(section, partKey(key, part), {});
        if (piece.isEmpty())
            break;
        text += piece;
    }
    return QString::fromLatin1(text);
}

// Each piece ends just after a separator, so that no piece begins or ends
// with a blank the settings file would drop.
void writeLong(TIniFile& ini, const QString& section, const QString& key, const QString& value,
               char separator)
{
    const QByteArray text = value.toLatin1();
    int part = 1;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype length = std::min(PartLength, text.size() - at);
        if (at + length < text.size()) {
            const qsizetype cut = text.lastIndexOf(separator, at + length - 1);
            if (cut >= at)
                length = cut - at + 1;
        }
        ini.WriteString(section, partKey(key, part++), text.mid(at, length));
        at += length;
    }
    if (text.isEmpty())
        ini.WriteString(section, partKey(key, part++), {});
    for (; !ini.ReadString(section, partKey(key, part), {}).isEmpty(); ++part)
        ini.WriteString(section, partKey(key, part), {});
}

} // namespace

SpotFeatures::SpotFeatures(QWidget* window, TkxMemo* dxWindow)
    : QObject(window), m_window(window), m_dx(dxWindow), m_rig(new RigctldClient(this))
{
    m_playSound = [] { QApplication::beep(); };
    m_clock = [] { return QDateTime::currentDateTimeUtc(); };
    connect(m_rig, &RigctldClient::failed, this, [this](const QString& message) {
        const QString call = m_tuningCalls.isEmpty() ? QString() : QString::fromLatin1(m_tuningCalls.first());
        tuneEnded(tr("Radio not tuned to %1: %2").arg(call, message));
        emit problem(tr("Tune the Radio"), message);
    });
    connect(m_rig, &RigctldClient::tuned, this, [this](qint64 hz, const QByteArray& mode) {
        const QString call = m_tuningCalls.isEmpty() ? QString() : QString::fromLatin1(m_tuningCalls.first());
        const QString kHz = QString::number(double(hz) / 1000.0, 'f', 1);
        const QString shownMode = QString::fromLatin1(mode);
        say(tr("Radio on %1 kilohertz %2, %3").arg(kHz, shownMode, call));
        tuneEnded(tr("Radio on %1 kHz %2, %3").arg(kHz, shownMode, call));
    });
    if (m_dx) {
        refreshWindow();
        connect(m_dx, &TkxMemo::LineActivated, this, &SpotFeatures::tuneTo);
    }
    loadCountries();
}

SpotFeatures::~SpotFeatures() = default;

void SpotFeatures::addMenu(QMenuBar* bar, QMenu* before)
{
    Spots1 = new QMenu(tr("S&pots"), bar);
    bar->insertMenu(before ? before->menuAction() : nullptr, Spots1);
    GoToDXWindow1 = Spots1->addAction(tr("Go to the &DX Window"));
    Spots1->addSeparator();
    Filter1 = Spots1->addAction(tr("Band and Mode &Filter..."));
    Alerts1 = Spots1->addAction(tr("&Alerts..."));
    Radio1 = Spots1->addAction(tr("&Radio and Country..."));
    SpotLog1 = Spots1->addAction(tr("Spot &Log"));
    SpotLog1->setCheckable(true);
    SpotLog1->setChecked(m_logOn);
    SpotLog1->setToolTip(tr("Append every spot to %1").arg(SpotLog::defaultPath()));
    connect(GoToDXWindow1, &QAction::triggered, this, [this] {
        if (!m_dx)
            return;
        m_dx->GoToNewest();
        m_dx->setFocus(Qt::ShortcutFocusReason);
    });
    connect(Filter1, &QAction::triggered, this, &SpotFeatures::FilterClick);
    connect(Alerts1, &QAction::triggered, this, &SpotFeatures::AlertsClick);
    connect(Radio1, &QAction::triggered, this, &SpotFeatures::RadioClick);
    connect(SpotLog1, &QAction::toggled, this, &SpotFeatures::setSpotLogOn);
}

bool SpotFeatures::takeDXLine(const QByteArray& line)
{
    const std::optional<Spot> spot = SpotReader::read(line);
    if (!spot)
        return true;
    const std::optional<Country> country =
        m_countries.isEmpty() ? std::nullopt : m_countries.lookup(spot->call);
    if (m_logOn && m_log.isOpen()) {
        if (!m_log.append(*spot, country ? country->name : QString(), m_clock())) {
            if (!m_logFailed)
                emit problem(tr("Spot Log"), tr("Cannot write to the spot log %1: %2.")
                                                 .arg(m_log.path(), m_log.errorString()));
            m_logFailed = true;
        } else {
            m_logFailed = false;
        }
    }
    if (!m_filter.shows(*spot))
        return false;
    if (m_wanted.wants(spot->call, country ? &*country : nullptr))
        alert(*spot, country);
    return true;
}

void SpotFeatures::alert(const Spot& spot, const std::optional<Country>& country)
{
    if (!m_throttle.letThrough(spot.call, spot.band, m_clock()))
        return;
    const QString call = QString::fromLatin1(spot.call);
    const QString where = country ? QStringLiteral(" (%1)").arg(country->name) : QString();
    const QString summary = tr("%1%2 on %3").arg(call, where, BandPlan::name(spot.band));
    const QString body =
        tr("%1 kHz %2, spotted by %3: %4")
            .arg(QString::fromLatin1(spot.frequency), BandPlan::name(spot.mode),
                 QString::fromLatin1(spot.spotter), QString::fromLatin1(spot.comment));
    if (m_notify) {
        if (!m_notifier)
            m_notifier = new DesktopNotifier(this);
        m_notifier->notify(summary, body);
    }
    if (m_soundOn && m_playSound)
        m_playSound();
    say(tr("Wanted: %1").arg(summary));
}

void SpotFeatures::alertTalk(const QByteArray& line)
{
    const QString text = QString::fromLatin1(line);
    if (m_notify) {
        if (!m_notifier)
            m_notifier = new DesktopNotifier(this);
        m_notifier->notify(tr("Talk"), text);
    }
    if (m_soundOn && m_playSound)
        m_playSound();
    say(tr("Talk: %1").arg(text));
}

void SpotFeatures::say(const QString& text)
{
    if (m_speak)
        m_speak(text);
}

void SpotFeatures::setNotifier(DesktopNotifier* notifier)
{
    m_notifier = notifier;
}

QString SpotFeatures::countryName(const QByteArray& line) const
{
    if (m_countries.isEmpty())
        return {};
    const std::optional<Spot> spot = SpotReader::read(line);
    if (!spot)
        return {};
    const std::optional<Country> country = m_countries.lookup(spot->call);
    return country ? country->name : QString();
}

QString SpotFeatures::lineNote(const QByteArray& line) const
{
    const std::optional<Spot> spot = SpotReader::read(line);
    if (!spot)
        return {};
    QString note = QString::fromLatin1(spot->call);
    if (const auto country = m_countries.lookup(spot->call)) {
        note += tr(", %1, %2, CQ zone %3, ITU zone %4")
                    .arg(country->name, country->continent)
                    .arg(country->cqZone)
                    .arg(country->ituZone);
    }
    note += tr(", %1 kHz, %2 %3")
                .arg(QString::fromLatin1(spot->frequency), BandPlan::name(spot->band),
                     BandPlan::name(spot->mode));
    return note;
}

bool SpotFeatures::isWanted(const QByteArray& line) const
{
    if (m_wanted.isEmpty())
        return false;
    const std::optional<Spot> spot = SpotReader::read(line);
    if (!spot)
        return false;
    const std::optional<Country> country = m_countries.lookup(spot->call);
    return m_wanted.wants(spot->call, country ? &*country : nullptr);
}

void SpotFeatures::tuneTo(const QByteArray& line)
{
    const std::optional<Spot> spot = SpotReader::read(line);
    if (!spot)
        return;
    const qint64 hz = qRound64(spot->kHz * 1000.0);
    // A tuning asked for while one runs takes the place of any waiting.
    if (!m_rig->isBusy())
        m_tuningCalls.clear();
    else if (m_tuningCalls.size() > 1)
        m_tuningCalls.resize(1);
    m_tuningCalls.append(spot->call);
    m_rig->tune(hz, Rigctl::modeFor(spot->mode, spot->kHz));
}

void SpotFeatures::tuneEnded(const QString& word)
{
    if (!m_tuningCalls.isEmpty())
        m_tuningCalls.removeFirst();
    if (m_dx)
        m_dx->ShowWord(word);
}

void SpotFeatures::setFilter(const SpotFilter& filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    m_changed = true;
}

AlertSettings SpotFeatures::alertSettings() const
{
    return {m_wanted.calls(), m_wanted.countries(), m_notify, m_soundOn};
}

void SpotFeatures::setAlertSettings(const AlertSettings& settings)
{
    if (settings == alertSettings())
        return;
    m_wanted.setCalls(settings.calls);
    m_wanted.setCountries(settings.countries);
    m_notify = settings.notify;
    m_soundOn = settings.sound;
    m_changed = true;
    refreshWindow();
}

void SpotFeatures::setRadioSettings(const RadioSettings& settings)
{
    if (settings == m_radio)
        return;
    const bool newFile = settings.countryFile != m_radio.countryFile;
    m_radio = settings;
    m_rig->setEndpoint(m_radio.host, m_radio.port);
    m_changed = true;
    if (newFile) {
        loadCountries();
        refreshWindow();
    }
}

void SpotFeatures::setSpotLogOn(bool on)
{
    if (SpotLog1 && SpotLog1->isChecked() != on)
        SpotLog1->setChecked(on); // comes back here through toggled
    if (on == m_logOn)
        return;
    m_changed = true;
    m_logOn = on;
    m_logFailed = false;
    if (!on) {
        m_log.close();
        return;
    }
    if (!m_log.open(SpotLog::defaultPath()))
        emit problem(tr("Spot Log"),
                     tr("Cannot open the spot log %1: %2.").arg(m_log.path(), m_log.errorString()));
}

void SpotFeatures::loadCountries()
{
    const QString path = CountryFile::findFile(m_radio.countryFile);
    if (path.isEmpty()) {
        m_countries.load({});
        m_countryState = tr("No country file found.");
    } else if (!m_countries.loadFile(path)) {
        m_countryState =
            tr("Cannot read the country file %1: %2.").arg(path, m_countries.errorString());
    } else if (m_countries.isEmpty()) {
        m_countryState = tr("%1 holds no countries.").arg(path);
    } else {
        m_countryState = tr("%1 countries from %2.").arg(m_countries.countryCount()).arg(path);
    }
}

// Without wanted stations no line can stand out, and the window need not
// ask about each line it takes.
void SpotFeatures::refreshWindow()
{
    if (!m_dx)
        return;
    TkxMemo::LineHighlight highlighted;
    if (!m_wanted.isEmpty())
        highlighted = [this](const QByteArray& line) { return isWanted(line); };
    m_dx->SetLineLook(std::move(highlighted), [this](const QByteArray& line) {
        const QString note = lineNote(line);
        return note.isEmpty() || !isWanted(line) ? note : tr("Wanted: %1").arg(note);
    });
}

void SpotFeatures::LoadSettings(const TIniFile& ini)
{
    m_filter.setHiddenBandNames(
        QString::fromLatin1(ini.ReadString(filterSection, QStringLiteral("Hidden Bands"), {})));
    m_filter.setHiddenModeNames(
        QString::fromLatin1(ini.ReadString(filterSection, QStringLiteral("Hidden Modes"), {})));
    m_wanted.setCalls(readLong(ini, alertsSection, QStringLiteral("Wanted Calls"))
                          .split(QLatin1Char(','), Qt::SkipEmptyParts));
    m_wanted.setCountries(readLong(ini, alertsSection, QStringLiteral("Wanted Countries"))
                              .split(QLatin1Char(';'), Qt::SkipEmptyParts));
    m_notify = ini.ReadInteger(alertsSection, QStringLiteral("Notify"), 1) != 0;
    m_soundOn = ini.ReadInteger(alertsSection, QStringLiteral("Sound"), 1) != 0;
    m_radio.host = QString::fromLatin1(
        ini.ReadString(radioSection, QStringLiteral("Host"), QByteArrayLiteral("127.0.0.1")));
    if (m_radio.host.trimmed().isEmpty())
        m_radio.host = QStringLiteral("127.0.0.1");
    const std::int32_t port =
        ini.ReadInteger(radioSection, QStringLiteral("Port"), RigctldClient::DefaultPort);
    m_radio.port = (port >= 1 && port <= 65535) ? quint16(port) : RigctldClient::DefaultPort;
    m_rig->setEndpoint(m_radio.host, m_radio.port);
    m_radio.countryFile =
        QString::fromLocal8Bit(ini.ReadString(countrySection, QStringLiteral("Path"), {}));
    loadCountries();
    const bool logOn = ini.ReadInteger(logSection, QStringLiteral("Enabled"), 0) != 0;
    setSpotLogOn(logOn);
    m_changed = false;
    refreshWindow();
}

void SpotFeatures::SaveSettings(TIniFile& ini) const
{
    if (!m_changed)
        return;
    ini.WriteString(filterSection, QStringLiteral("Hidden Bands"),
                    m_filter.hiddenBandNames().toLatin1());
    ini.WriteString(filterSection, QStringLiteral("Hidden Modes"),
                    m_filter.hiddenModeNames().toLatin1());
    writeLong(ini, alertsSection, QStringLiteral("Wanted Calls"),
              m_wanted.calls().join(QLatin1Char(',')), ',');
    writeLong(ini, alertsSection, QStringLiteral("Wanted Countries"),
              m_wanted.countries().join(QLatin1Char(';')), ';');
    ini.WriteInteger(alertsSection, QStringLiteral("Notify"), m_notify ? 1 : 0);
    ini.WriteInteger(alertsSection, QStringLiteral("Sound"), m_soundOn ? 1 : 0);
    ini.WriteString(radioSection, QStringLiteral("Host"), m_radio.host.toLatin1());
    ini.WriteInteger(radioSection, QStringLiteral("Port"), m_radio.port);
    ini.WriteString(countrySection, QStringLiteral("Path"), m_radio.countryFile.toLocal8Bit());
    ini.WriteInteger(logSection, QStringLiteral("Enabled"), m_logOn ? 1 : 0);
}

void SpotFeatures::FilterClick()
{
    SpotFilterDialog dialog(m_window);
    dialog.setFilter(m_filter);
    if (dialog.exec() == QDialog::Accepted)
        setFilter(dialog.filter());
}

void SpotFeatures::AlertsClick()
{
    AlertsDialog dialog(m_window);
    dialog.setSettings(alertSettings());
    dialog.setCountries(&m_countries, m_countryState);
    if (dialog.exec() == QDialog::Accepted)
        setAlertSettings(dialog.settings());
}

void SpotFeatures::RadioClick()
{
    RadioDialog dialog(m_window);
    dialog.setSettings(m_radio, m_countryState);
    if (dialog.exec() == QDialog::Accepted)
        setRadioSettings(dialog.settings());
}
