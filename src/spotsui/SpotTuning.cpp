// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpotTuning.h"

#include "IniFile.h"
#include "Kxmemo16.h"
#include "RigctldClient.h"
#include "Spot.h"
#include "SpotCountries.h"

#include <QAction>

namespace {

// Turns a spot into a frequency and mode for the rigctld client and reports the outcome. The
// client answers later through its signals, which do not name the station, so m_tuningCalls keeps
// the calls in step: the first belongs to the running tuning, a second to the one waiting. tune()
// adds a call and tuneEnded() removes one for each outcome. Host and port are held here, while the
// country file's path stays with SpotCountries.
const QString radioSection = QStringLiteral("Rig Control");

} // namespace

SpotTuning::SpotTuning(bool& changed, SpotCountries& countries, QWidget* window, TkxMemo* dx,
                       QObject* parent)
    : QObject(parent),
      m_changed(changed),
      m_countries(countries),
      m_window(window),
      m_dx(dx),
      m_port(RigctldClient::DefaultPort),
      m_rig(new RigctldClient(this))
{
    Radio1 = new QAction(tr("&Radio and Country..."), this);
    connect(m_rig, &RigctldClient::failed, this, [this](const QString& message) {
        // The text is built before tuneEnded() runs, because that drops the call that tuningCall()
        // reads.
        tuneEnded(tr("Radio not tuned to %1: %2").arg(tuningCall(), message));
        emit problem(tr("Tune the Radio"), message);
    });
    connect(m_rig, &RigctldClient::tuned, this, [this](qint64 hz, const QByteArray& mode) {
        const QString call = tuningCall();
        // The client reports hertz: 14025000 becomes "14025.0".
        const QString kHz = QString::number(double(hz) / 1000.0, 'f', 1);
        const QString shownMode = QString::fromLatin1(mode);
        if (m_speak)
            m_speak(tr("Radio on %1 kilohertz %2, %3").arg(kHz, shownMode, call));
        tuneEnded(tr("Radio on %1 kHz %2, %3").arg(kHz, shownMode, call));
    });
}

QString SpotTuning::tuningCall() const
{
    return m_tuningCalls.isEmpty() ? QString() : QString::fromLatin1(m_tuningCalls.first());
}

void SpotTuning::tuneEnded(const QString& word)
{
    if (!m_tuningCalls.isEmpty())
        m_tuningCalls.removeFirst();
    if (m_dx)
        m_dx->ShowWord(word);
}

QList<Feature::Command> SpotTuning::commands()
{
    return {{Radio1, [this] { RadioClick(); }}};
}

RadioSettings SpotTuning::radioSettings() const
{
    return {m_host, m_port, m_countries.file()};
}

void SpotTuning::setRadioSettings(const RadioSettings& settings)
{
    if (settings == radioSettings())
        return;
    m_host = settings.host;
    m_port = settings.port;
    m_rig->setEndpoint(m_host, m_port);
    m_changed = true;
    // The path is handed on to SpotCountries, which shares the change flag set just above.
    m_countries.setFile(settings.countryFile);
}

void SpotTuning::tuneTo(const QByteArray& line)
{
    if (const std::optional<Spot> spot = SpotReader::read(line))
        tune(*spot);
}

void SpotTuning::tune(const Spot& spot)
{
    // Rounding keeps a product that lands just under a whole number from losing a hertz; 14025.0
    // kHz gives 14025000.
    const qint64 hz = qRound64(spot.kHz * 1000.0);
    // A tuning asked for while one runs takes the place of any waiting.
    if (!m_rig->isBusy())
        m_tuningCalls.clear();
    else if (m_tuningCalls.size() > 1)
        m_tuningCalls.resize(1);
    // With Q1A running and Q2B waiting, asking for Q3C leaves Q1A and Q3C. The call is added
    // before the client starts, so an immediate failure already finds its name.
    m_tuningCalls.append(spot.call);
    m_rig->tune(hz, Rigctl::modeFor(spot.mode, spot.kHz));
}

void SpotTuning::load(const TIniFile& ini)
{
    m_host = QString::fromLatin1(
        ini.ReadString(radioSection, QStringLiteral("Host"), QByteArrayLiteral("127.0.0.1")));
    if (m_host.trimmed().isEmpty())
        m_host = QStringLiteral("127.0.0.1");
    const std::int32_t port =
        ini.ReadInteger(radioSection, QStringLiteral("Port"), RigctldClient::DefaultPort);
    // The range is checked before narrowing to 16 bits, where 70000 would wrap round to 4464.
    // Values out of range, zero included, give the default port.
    m_port = (port >= 1 && port <= 65535) ? quint16(port) : RigctldClient::DefaultPort;
    m_rig->setEndpoint(m_host, m_port);
}

void SpotTuning::save(TIniFile& ini) const
{
    if (!m_changed)
        return;
    ini.WriteString(radioSection, QStringLiteral("Host"), m_host.toLatin1());
    ini.WriteInteger(radioSection, QStringLiteral("Port"), m_port);
}

void SpotTuning::RadioClick()
{
    RadioDialog dialog(m_window);
    dialog.setSettings(radioSettings(), m_countries.state());
    // Cancel leaves the client's address and the country file as they were.
    if (dialog.exec() == QDialog::Accepted)
        setRadioSettings(dialog.settings());
}
