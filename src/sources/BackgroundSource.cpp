// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackgroundSource.h"

#include "ComPort.h"
#include "DeviceFactory.h"
#include "MonitorSession.h"
#include "NodeLinkStatus.h"
#include "NodeSocketDevice.h"

#include <QTimer>
#include <algorithm>
#include <random>

namespace {

constexpr std::chrono::seconds RateWindow{60};

QString reasonOf(const std::exception& error)
{
    // simplified() turns line breaks into single spaces, so the reason fits on a status line.
    const QString text = QString::fromLocal8Bit(error.what()).simplified();
    return text.isEmpty() ? QStringLiteral("the port did not open") : text;
}

} // namespace

// Only what bears on this COM number is compared: the device path its name resolves to and its own
// log-in. A change to another port's name or log-in leaves two configurations equal.
bool operator==(const BackgroundSource::Config& a, const BackgroundSource::Config& b)
{
    const auto loginOf = [](const BackgroundSource::Config& c) {
        const NodeLogin login = c.profiles.login(c.comNumber);
        return std::pair(login.callsign, login.commands);
    };
    return a.comNumber == b.comNumber && a.kind == b.kind && a.settings == b.settings &&
           a.names.devicePath(a.comNumber) == b.names.devicePath(b.comNumber) &&
           loginOf(a) == loginOf(b);
}

QString BackgroundSource::stateText(const Status& status)
{
    switch (status.state) {
    case State::Off:
        return QStringLiteral("Off");
    case State::Connecting:
        return QStringLiteral("Connecting to %1").arg(status.detail);
    case State::On:
        return QStringLiteral("On");
    case State::Lost:
        return QStringLiteral("Lost, next try in %1 s").arg(status.seconds);
    case State::Back:
        return QStringLiteral("Back");
    case State::Failed:
        return QStringLiteral("Failed: %1, next try in %2 s")
            .arg(status.detail)
            .arg(status.seconds);
    }
    return {};
}

BackgroundSource::BackgroundSource(Config config, Timing timing, QObject* parent)
    : QObject(parent), m_config(std::move(config)), m_timing(std::move(timing)),
      m_session(std::make_unique<MonitorSession>()),
      m_backoff(std::random_device{}(), m_timing.clock)
{
    // With this object as the timer's context, a call still waiting is dropped when the source is
    // destroyed.
    if (!m_timing.later) {
        m_timing.later = [this](std::chrono::milliseconds wait, std::function<void()> what) {
            QTimer::singleShot(wait, Qt::PreciseTimer, this, std::move(what));
        };
    }
    // The number in the settings is overwritten so that the port opens the one this source stands
    // for. Names, device kinds and settings are all in place before start() can open anything.
    m_config.settings.ComNumber = m_config.comNumber;
    m_session->portNames() = m_config.names;
    NodeSocketDevice::registerKinds(m_session->devices(), m_config.profiles);
    TApdComPort& port = m_session->port();
    port.SetSettings(m_config.settings);
    // A background port never shows a box: what its handlers or its
    // device report goes among its lines.
    port.SetErrorSink([this](const std::exception& error) {
        addLine(QStringLiteral("*** %1").arg(QString::fromLocal8Bit(error.what())));
    });
    connect(m_session.get(), &MonitorSession::dxLine, this,
            [this](const MonitorSession::DXLine& line) {
                // The text is kept even when no spot could be read from the line; only a spot
                // counts towards the rate and is reported.
                addLine(QString::fromLatin1(line.text.bytes()));
                if (!line.spot)
                    return;
                m_spotTimes.push_back(now());
                // Times are appended in order, so the outdated ones are at the front. A spot taken
                // at second 0 is dropped once second 60 is reached.
                while (!m_spotTimes.empty() && now() - m_spotTimes.front() >= RateWindow)
                    m_spotTimes.pop_front();
                emit report(
                    SpotReport{*line.spot, m_config.comNumber, m_config.kind, m_timing.utcNow()});
            });
    connect(m_session.get(), &MonitorSession::announcement, this,
            [this](const QByteArray& line, bool) { addLine(QString::fromLatin1(line)); });
    connect(m_session.get(), &MonitorSession::stateChanged, this, [this] { follow(); });
    connect(m_session.get(), &MonitorSession::deviceLost, this, [this](const QString& reason) {
        fail(reason.isEmpty() ? QStringLiteral("the device was lost") : reason);
    });
}

BackgroundSource::BackgroundSource(Config config, QObject* parent)
    : BackgroundSource(std::move(config), Timing{}, parent)
{
}

BackgroundSource::~BackgroundSource()
{
    // A new round number makes a retry still waiting out of date.
    ++m_round;
    m_session->port().SetOpen(false);
}

QString BackgroundSource::address() const
{
    return m_config.names.devicePath(m_config.comNumber);
}

DeviceFactory& BackgroundSource::devices()
{
    return m_session->devices();
}

void BackgroundSource::start()
{
    // A second start is ignored, so it can neither reset the backoff nor run a second attempt
    // beside the first.
    if (m_wanted)
        return;
    m_wanted = true;
    m_backoff.reset();
    attempt();
}

void BackgroundSource::stop()
{
    // The wish is cleared first: a loss reported while the session stops then ends in Off instead
    // of planning a retry. The last step is needed after a failure, because follow() leaves Failed
    // standing.
    m_wanted = false;
    ++m_round;
    m_session->stop();
    setStatus({});
}

void BackgroundSource::attempt()
{
    if (!m_wanted)
        return;
    m_backoff.attempting();
    try {
        m_session->start();
    } catch (const std::exception& error) {
        // The session is settled before fail(), so that a state it reports on the way is replaced
        // by Failed and not the other way round.
        m_session->settleOff();
        fail(reasonOf(error));
        return;
    } catch (...) {
        m_session->settleOff();
        fail(QStringLiteral("the port did not open"));
        return;
    }
    // For the backoff, a start() that did not throw counts as connected; what is shown is taken
    // from the session's own state.
    m_backoff.connected();
    follow();
}

void BackgroundSource::fail(const QString& reason)
{
    m_session->port().SetOpen(false);
    if (!m_wanted) {
        setStatus({});
        return;
    }
    const std::chrono::milliseconds wait = m_backoff.take();
    // Rounded up, so 1500 ms shows as 2 s and a short wait does not show as 0.
    const int seconds = int((wait.count() + 999) / 1000);
    setStatus({State::Failed, seconds, reason});
    // Each failure opens a new round. When two come before the first wait is over, only the later
    // call finds its number current, so a single attempt follows.
    const std::uint64_t round = ++m_round;
    m_timing.later(wait, [this, round] {
        if (round == m_round)
            attempt();
    });
}

void BackgroundSource::follow()
{
    using SessionState = MonitorSession::State;
    const MonitorSession::Status s = m_session->status();
    switch (s.state) {
    case SessionState::Off:
        // A failure has set its own state; a stop has set Off.
        if (m_status.state != State::Failed)
            setStatus({});
        break;
    case SessionState::Connecting:
        setStatus({State::Connecting, 0, s.where});
        break;
    case SessionState::On:
        setStatus({State::On, 0, {}});
        break;
    case SessionState::Lost:
        // These seconds come from the session, not from m_backoff as in fail().
        setStatus({State::Lost, s.retrySeconds, {}});
        break;
    case SessionState::Back:
        setStatus({State::Back, 0, {}});
        break;
    }
}

int BackgroundSource::spotsPerMinute() const
{
    // The times are in order: the spots since the start of the window are
    // the ones after the last time before it.
    const auto since = now() - RateWindow;
    // A time exactly at the start is left out, matching the trimming of new spots: at second 100,
    // times 40, 41 and 90 give 2. The search is needed because trimming happens only when a spot
    // arrives, so old times can still be in the list.
    return int(m_spotTimes.end() - std::upper_bound(m_spotTimes.begin(), m_spotTimes.end(), since));
}

void BackgroundSource::addLine(const QString& line)
{
    m_lines << line;
    // The oldest line makes room before the signal goes out, so a receiver finds the list within
    // its limit and the new line last.
    if (m_lines.size() > KeptLines)
        m_lines.removeFirst();
    emit lineAdded(line);
}

void BackgroundSource::setStatus(const Status& status)
{
    // An equal status is not announced. The new one is stored before the signal, so receivers read
    // it and not the old one.
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
}
