// SPDX-License-Identifier: GPL-3.0-or-later
#include "SourceSet.h"

#include "ComPort.h"
#include "DeviceFactory.h"
#include "LoginCalls.h"
#include "NodeSocketDevice.h"
#include "SourceTableModel.h"

#include <algorithm>

// Keeps the list of sources in step with the choices and the environment. Both setters store their
// value and call rebuild(), which asks wantedConfigs() for the full list of configurations, reuses
// sources whose configuration is unchanged and makes the others anew. wantedConfigs() also refills
// m_problems, which rebuild() consults before it starts a source, so it has to run first. The
// table model reads the same list, so rebuild() puts a model reset around the swap when sources
// were made or ended.
SourceSet::Environment SourceSet::Environment::of(const TApdComPort& monitorPort,
                                                  const NodeProfiles& profiles)
{
    return {monitorPort.PortNames(), profiles, monitorPort.ComNumber(), monitorPort.Settings()};
}

SourceSet::SourceSet(QObject* parent) : QObject(parent), m_model(new SourceTableModel(this, this))
{
}

SourceSet::~SourceSet()
{
    // The model goes first because it reads m_sources through this set and listens to the sources;
    // as a child object it would otherwise outlive them, until the QObject base is destroyed.
    delete m_model;
    m_model = nullptr;
    m_sources.clear();
}

void SourceSet::setEnvironment(const Environment& environment)
{
    m_environment = environment;
    rebuild();
}

void SourceSet::setChoices(const SourceChoices& choices)
{
    m_choices = choices;
    rebuild();
}

void SourceSet::start()
{
    m_started = true;
    for (const auto& source : m_sources)
        if (!m_problems.contains(source->config().comNumber))
            source->start();
}

QList<BackgroundSource*> SourceSet::sources() const
{
    QList<BackgroundSource*> list;
    for (const auto& source : m_sources)
        list << source.get();
    return list;
}

BackgroundSource* SourceSet::source(std::uint16_t comNumber) const
{
    for (const auto& source : m_sources)
        if (source->config().comNumber == comNumber)
            return source.get();
    return nullptr;
}

QList<BackgroundSource::Config> SourceSet::wantedConfigs()
{
    const Environment& env = m_environment;
    // Whether a port is a network node is asked of its kind of device.
    DeviceFactory kinds;
    NodeSocketDevice::registerKinds(kinds, env.profiles);
    const auto isNode = [&](std::uint16_t n) {
        return kinds.capabilitiesFor(env.names.devicePath(n)).reconnects;
    };

    QList<LoginCalls::Claim> claims;
    const auto claim = [&](std::uint16_t n) {
        const QByteArray call = env.profiles.login(n).callsign.trimmed();
        if (isNode(n) && !call.isEmpty())
            claims << LoginCalls::Claim{n, call};
    };
    if (env.monitorComNumber)
        claim(env.monitorComNumber);
    // The map runs in order of COM number, so lower ports take precedence after the Monitor port.
    // With Q1OPR on Monitor port COM1 and on nodes COM3 and COM5, COM3 logs in as Q1OPR-1 and COM5
    // as Q1OPR-2.
    for (auto it = m_choices.kinds().cbegin(); it != m_choices.kinds().cend(); ++it)
        if (it.key() != env.monitorComNumber && it.value() == SourceKind::Node)
            claim(it.key());
    const auto calls = LoginCalls::assign(claims);

    m_problems.clear();
    QList<BackgroundSource::Config> configs;
    for (auto it = m_choices.kinds().cbegin(); it != m_choices.kinds().cend(); ++it) {
        const std::uint16_t n = it.key();
        if (n == env.monitorComNumber)
            continue;
        BackgroundSource::Config config{n, it.value(), env.settings, env.names, env.profiles};
        config.settings.ComNumber = n;
        const auto call = calls.constFind(n);
        // Ports that made no claim (skimmers, ports that are no network node, empty callsigns) are
        // absent from calls and keep their log-in unchanged. A claimant present with nullopt
        // becomes a problem instead.
        if (call != calls.cend()) {
            NodeLogin login = env.profiles.login(n);
            if (*call) {
                login.callsign = **call;
                config.profiles.setLogin(n, login);
            } else {
                m_problems.insert(
                    n,
                    QStringLiteral("no free SSID for %1").arg(QString::fromLatin1(login.callsign)));
            }
        }
        configs << config;
    }
    return configs;
}

void SourceSet::rebuild()
{
    const QList<BackgroundSource::Config> wanted = wantedConfigs();
    std::vector<std::unique_ptr<BackgroundSource>> kept;
    bool changed = false;
    for (const BackgroundSource::Config& config : wanted) {
        // Entries already moved into kept are null, hence the check before config().
        auto same = std::find_if(m_sources.begin(), m_sources.end(), [&](const auto& source) {
            return source && source->config() == config;
        });
        if (same != m_sources.end() && !m_problems.contains(config.comNumber)) {
            kept.push_back(std::move(*same));
            continue;
        }
        changed = true;
        auto source = std::make_unique<BackgroundSource>(config, m_timing);
        // Connected before start(), so that a report sent while it runs is still passed on.
        connect(source.get(), &BackgroundSource::report, this, &SourceSet::report);
        m_model->watch(source.get());
        if (m_started && !m_problems.contains(config.comNumber))
            source->start();
        kept.push_back(std::move(source));
    }
    // A non-null entry left in m_sources matched no wanted configuration and is about to end.
    const bool ended =
        std::any_of(m_sources.begin(), m_sources.end(), [](const auto& s) { return bool(s); });
    if (!changed && !ended) {
        // The sources were moved into kept one by one, so they must be moved back even though the
        // list is the same.
        m_sources = std::move(kept);
        return;
    }
    m_model->beginReset();
    m_sources = std::move(kept); // the ones left over end here
    m_model->endReset();
    emit sourcesChanged();
}
