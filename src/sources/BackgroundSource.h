// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// BackgroundSource: one port the program follows besides the Monitor port,
// whether Monitor is on or not. It owns its session (port, device factory,
// port names and node log-ins of its own) and shows nothing: what goes wrong
// becomes its state text, never a box.
//
//  - start() opens the port. A port that does not open, or whose device is
//    lost (a serial TNC pulled, a node that cannot be reached at all), is
//    Failed with the reason and tried again after the reconnect back-off:
//    never more than three attempts within a minute. A network node that
//    was reached reconnects by itself (its device's back-off): Lost N s,
//    then Back.
//  - Every routed line (DX or announcement) is kept, the last 200, and the
//    last one is at hand; a DX line holding a spot is handed on as a
//    report(), with the port's COM number, the source's kind and the time
//    it arrived (UTC).
//  - spotsPerMinute() counts the spots of the last 60 seconds.
//
// Times come from its Timing; a test gives a clock and a scheduler of its
// own.

#include "ComPortNames.h"
#include "NodeProfiles.h"
#include "PortTypes.h"
#include "ReconnectBackoff.h"
#include "SpotReport.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>

class DeviceFactory;
class MonitorSession;

class BackgroundSource : public QObject
{
    Q_OBJECT
public:
    static constexpr int KeptLines = 200;

    enum class State { Off, Connecting, On, Lost, Back, Failed };
    struct Status
    {
        State state = State::Off;
        int seconds = 0; // Lost, Failed: the seconds to the next try
        QString detail;  // Connecting: HOST:PORT; Failed: the reason
        friend bool operator==(const Status&, const Status&) = default;
    };
    // "Off", "Connecting to HOST:PORT", "On", "Lost, next try in N s",
    // "Back", "Failed: REASON, next try in N s".
    static QString stateText(const Status& status);

    struct Timing
    {
        ReconnectBackoff::Clock clock = ReconnectBackoff::steadyClock();
        std::function<QDateTime()> utcNow = [] { return QDateTime::currentDateTimeUtc(); };
        // Runs `what` after `wait` (a single-shot timer of the source
        // without it).
        std::function<void(std::chrono::milliseconds wait, std::function<void()> what)> later;
    };

    struct Config
    {
        std::uint16_t comNumber = 0;
        SourceKind kind = SourceKind::Node;
        PortSettings settings; // its ComNumber is set to comNumber
        ComPortNames names;
        NodeProfiles profiles; // the log-in it uses, SSID chosen already
        friend bool operator==(const Config& a, const Config& b);
    };

    BackgroundSource(Config config, Timing timing, QObject* parent = nullptr);
    explicit BackgroundSource(Config config, QObject* parent = nullptr);
    ~BackgroundSource() override;

    const Config& config() const { return m_config; }
    // The device path of its port (a node's telnet://HOST:PORT).
    QString address() const;
    // The kinds of device its port opens (network nodes registered).
    DeviceFactory& devices();

    void start();
    void stop();

    Status status() const { return m_status; }
    int spotsPerMinute() const;
    QString lastLine() const { return m_lines.isEmpty() ? QString() : m_lines.last(); }
    QStringList lines() const { return m_lines; }

signals:
    void report(const SpotReport& report);
    void lineAdded(const QString& line);
    void statusChanged();

private:
    void attempt();
    void fail(const QString& reason);
    void follow();
    void addLine(const QString& line);
    void setStatus(const Status& status);
    std::chrono::milliseconds now() const { return m_timing.clock(); }

    Config m_config;
    Timing m_timing;
    std::unique_ptr<MonitorSession> m_session;
    ReconnectBackoff m_backoff;
    Status m_status;
    bool m_wanted = false;
    std::uint64_t m_round = 0; // a scheduled try of an older round is void
    QStringList m_lines;
    std::deque<std::chrono::milliseconds> m_spotTimes; // of the last minute
};
