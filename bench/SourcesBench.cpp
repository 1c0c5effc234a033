// SPDX-License-Identifier: GPL-3.0-or-later
// A skimmer network's load on the spot table, over one port and over two
// background sources: the real main window offscreen, every node a telnet
// stand-in on 127.0.0.1 fed by SkimmerFeed from a thread of its own.
//
//  - SinglePort: the Monitor port carries 500 skimmer reports a second, no
//    background sources.
//  - TwoSources: the Monitor port carries a line of ordinary node traffic a
//    second; COM5 (Node) and COM6 (Skimmer) carry 250 reports a second each.
//  - FallsBehind: the two sources' rate goes up step by step (from 1000
//    reports a second in all, each step a feed with as many stations as its
//    rate needs); the first rate at which the table's backlog grows past
//    half a second's reports or the feeds fall a quarter second behind
//    because the sockets back up.
//
// For the first two: CPU of the GUI thread and of the program (the process
// without the stand-ins' threads) as % of a core, resident memory at the
// start, middle and end, and the time from a probe report's write to the
// socket to its row in the table's model (one probe with a call of its own
// a second): median and max. Also what the table holds back at the end.
//
// The run's length is --seconds=N (600 by default), the steps' length
// --step-seconds=N (10); e.g. --seconds=30 --step-seconds=5 for a quick try.
#include "BackgroundSource.h"
#include "ComPort.h"
#include "ErrorBox.h"
#include "NodeTcp.h"
#include "SourceSet.h"
#include "StartedProgram.h"
#include "SkimmerFeed.h"
#include "SpotTableFeature.h"
#include "SpotTableModel.h"
#include "Traffic.h"
#include "Trvmain.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(const timeval& t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

double cpuSeconds(int who)
{
    rusage u{};
    getrusage(who, &u);
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

double vmRssMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0; // kB
    }
    return 0;
}

// The probes: reports with calls of their own, when each was written.
class Probes
{
public:
    static bool isProbe(QByteArrayView call) { return call.startsWith("QZ9"); }

    QByteArray line(QByteArray call) const
    {
        const QByteArray time = QDateTime::currentDateTimeUtc().toString("hhmm").toLatin1();
        const double kHz = 14001.0 + double(m_next % 200) / 10.0;
        return "DX de Q2SKM-#:   " + QByteArray::number(kHz, 'f', 1) + "  " +
               call.leftJustified(13, ' ') + "CW 15 dB 22 WPM CQ            " + time + "Z\r\n";
    }
    QByteArray nextCall()
    {
        const std::uint64_t n = m_next++;
        QByteArray call = "QZ9";
        call.append(char('A' + n / 676 % 26));
        call.append(char('A' + n / 26 % 26));
        call.append(char('A' + n % 26));
        return call;
    }
    void written(const QByteArray& call)
    {
        std::lock_guard lock(m_mutex);
        m_written.insert(call, Clock::now());
    }
    // The row of a call came: its latency, once.
    void arrived(const QByteArray& call)
    {
        const auto now = Clock::now();
        std::lock_guard lock(m_mutex);
        const auto found = m_written.find(call);
        if (found == m_written.end())
            return;
        m_latencies.push_back(std::chrono::duration<double, std::milli>(now - *found).count());
        m_written.erase(found);
    }
    void watch(const SpotTableModel& model)
    {
        auto rows = [this, &model](int first, int last) {
            for (int row = first; row <= last; ++row) {
                const QByteArray call =
                    model.data(model.index(row, SpotTableModel::Call), Qt::DisplayRole)
                        .toString()
                        .toLatin1();
                if (isProbe(call))
                    arrived(call);
            }
        };
        m_connections.push_back(QObject::connect(
            &model, &QAbstractItemModel::rowsInserted,
            [rows](const QModelIndex&, int first, int last) { rows(first, last); }));
        m_connections.push_back(QObject::connect(
            &model, &QAbstractItemModel::dataChanged,
            [rows](const QModelIndex& from, const QModelIndex& to) { rows(from.row(), to.row()); }));
    }
    ~Probes()
    {
        for (const auto& connection : m_connections)
            QObject::disconnect(connection);
    }

    void report(benchmark::State& state)
    {
        std::lock_guard lock(m_mutex);
        std::vector<double> l = m_latencies;
        std::sort(l.begin(), l.end());
        state.counters["probes"] = double(l.size());
        state.counters["probes_missing"] = double(m_written.size());
        state.counters["latency_median_ms"] = l.empty() ? 0 : l[l.size() / 2];
        state.counters["latency_max_ms"] = l.empty() ? 0 : l.back();
    }

private:
    std::uint64_t m_next = 0;
    std::mutex m_mutex;
    QHash<QByteArray, Clock::time_point> m_written;
    std::vector<double> m_latencies;
    std::vector<QMetaObject::Connection> m_connections;
};

// A node's traffic from a thread: `rate` lines a second of `line`, a probe
// a second where probes are given; how far it is behind its schedule.
class Feeder
{
public:
    using LineSource = std::function<QByteArray(double ms)>;

    Feeder(NodeTcp& node, double rate, LineSource line, Probes* probes = nullptr)
        : m_node(node), m_rate(rate), m_line(std::move(line)), m_probes(probes)
    {
        m_thread = std::thread([this] { run(); });
    }
    ~Feeder() { stop(); }

    // A new rate, and lines from a feed of that rate from now on.
    void setRate(double rate, LineSource line)
    {
        std::lock_guard lock(m_mutex);
        m_rate = rate;
        m_line = std::move(line);
    }
    bool accepted() const { return m_accepted; }
    bool failed() const { return m_failed; }
    // Lines due and not yet written.
    double behind() const { return m_behind; }
    std::uint64_t sent() const { return m_sent; }
    double cpuSeconds() const { return m_cpu; }
    void stop()
    {
        m_over = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void run()
    {
        if (!m_node.accept() || !m_node.askLogin()) {
            m_failed = true;
            return;
        }
        m_accepted = true;
        const auto start = Clock::now();
        auto last = start;
        double due = 0;
        double nextProbe = 1.0;
        QByteArray block;
        while (!m_over) {
            const auto now = Clock::now();
            due += std::chrono::duration<double>(now - last).count() * m_rate;
            last = now;
            const double t = std::chrono::duration<double>(now - start).count();
            m_behind = due - double(m_sent);
            block.clear();
            {
                std::lock_guard lock(m_mutex);
                while (double(m_sent) + 1 <= due) {
                    block.append(m_line(t * 1000));
                    ++m_sent;
                }
            }
            QByteArray probe;
            if (m_probes && t >= nextProbe) {
                nextProbe += 1.0;
                probe = m_probes->nextCall();
                block.append(m_probes->line(probe));
            }
            if (!block.isEmpty() && !m_node.send(block)) {
                m_failed = true;
                break;
            }
            if (!probe.isEmpty())
                m_probes->written(probe);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        m_cpu = ::cpuSeconds(RUSAGE_THREAD);
    }

    NodeTcp& m_node;
    std::atomic<double> m_rate;
    std::mutex m_mutex;
    LineSource m_line;
    Probes* m_probes;
    std::atomic<bool> m_over = false;
    std::atomic<bool> m_accepted = false;
    std::atomic<bool> m_failed = false;
    std::atomic<double> m_behind = 0;
    std::atomic<std::uint64_t> m_sent = 0;
    std::atomic<double> m_cpu = 0;
    std::thread m_thread;
};

Feeder::LineSource skimmerLines(std::uint32_t seed, int rate)
{
    auto feed = std::make_shared<NodeSim::SkimmerFeed>(
        NodeSim::SkimmerFeedOptions{seed, rate}, QDateTime::currentDateTimeUtc());
    return [feed](double ms) { return feed->nextLine(ms); };
}

Feeder::LineSource humanLines()
{
    auto n = std::make_shared<std::uint64_t>(0);
    return [n](double) { return Traffic::block((*n)++, 1); };
}

using Sources = std::vector<std::pair<QByteArray, const NodeTcp*>>;

// The settings of Monitor on COM1 at the node given and of the background
// sources given ("COM5=Node" and its node), every node logging in as Q1OPR.
QByteArray settingsOf(const NodeTcp& monitor, const Sources& sources)
{
    QByteArray ini = "[Ports]\nCOM1=" + monitor.address() + "\n";
    QByteArray chosen;
    QByteArray logins = "[Node COM1]\nCallsign=Q1OPR\n";
    for (const auto& [choice, node] : sources) {
        const QByteArray com = choice.left(choice.indexOf('='));
        ini += com + "=" + node->address() + "\n";
        logins += "[Node " + com + "]\nCallsign=Q1OPR\n";
        chosen += choice + "\n";
    }
    ini += logins;
    if (!chosen.isEmpty())
        ini += "[Sources]\n" + chosen;
    return ini;
}

struct Program : StartedProgram
{
    Program(const NodeTcp& monitor, const Sources& sources)
        : StartedProgram(settingsOf(monitor, sources))
    {
    }

    SpotTableModel& table() { return window->SpotTable->model(); }

    // The background sources' states ("COM5: On").
    std::string sourceStates() const
    {
        QString states;
        for (const BackgroundSource* source : window->BackgroundSources->sources())
            states += QStringLiteral("COM%1: %2; ")
                          .arg(source->config().comNumber)
                          .arg(BackgroundSource::stateText(source->status()));
        return states.toStdString();
    }

    // Runs the event loop for the time given, `everySecond` once a second;
    // the seconds it ran.
    static double runFor(double secondsToRun, const std::function<void(int)>& everySecond = {})
    {
        const auto start = Clock::now();
        QEventLoop loop;
        QTimer second;
        second.setTimerType(Qt::PreciseTimer);
        int n = 0;
        QObject::connect(&second, &QTimer::timeout, [&] {
            if (everySecond)
                everySecond(++n);
        });
        second.start(1000);
        QTimer::singleShot(int(secondsToRun * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
    static bool waitFor(const std::function<bool()>& done, double timeoutSeconds)
    {
        const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
        QTimer tick;
        tick.start(50);
        while (!done() && Clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        return done();
    }
};

std::int64_t runSeconds = 600;
std::int64_t stepSeconds = 10;

// Waits until the program has reached every node (and logged in).
bool reached(benchmark::State& state, const std::vector<Feeder*>& feeders, Program& program)
{
    const bool all = Program::waitFor(
        [&] {
            return std::all_of(feeders.begin(), feeders.end(),
                               [](Feeder* f) { return f->accepted() || f->failed(); });
        },
        60);
    if (all && std::none_of(feeders.begin(), feeders.end(), [](Feeder* f) { return f->failed(); }))
        return true;
    static std::string why;
    why = "a node was not reached: " + program.sourceStates();
    state.SkipWithError(why.c_str());
    return false;
}

// Measures the program for the run's time while the feeders send.
void measure(benchmark::State& state, std::vector<Feeder*> feeders, Probes& probes,
             Program& program)
{
    double length = double(state.range(0));
    if (!reached(state, feeders, program))
        return;
    probes.watch(program.table());
    double startRss = 0, middleRss = 0, endRss = 0, thread = 0, process = 0;
    std::uint64_t sent = 0;
    for (auto _ : state) {
        startRss = vmRssMiB();
        const double thread0 = cpuSeconds(RUSAGE_THREAD);
        const double process0 = cpuSeconds(RUSAGE_SELF);
        std::uint64_t sent0 = 0;
        for (Feeder* f : feeders)
            sent0 += f->sent();
        length = Program::runFor(length, [&](int second) {
            if (second == int(length / 2))
                middleRss = vmRssMiB();
        });
        thread = cpuSeconds(RUSAGE_THREAD) - thread0;
        for (Feeder* f : feeders)
            sent += f->sent();
        sent -= sent0;
        double feederCpu = 0;
        for (Feeder* f : feeders) {
            f->stop();
            feederCpu += f->cpuSeconds();
        }
        // The stand-ins' threads ran from before the start; all of their
        // time is taken off (a little more than they spent in the run).
        process = cpuSeconds(RUSAGE_SELF) - process0 - feederCpu;
        endRss = vmRssMiB();
        state.SetIterationTime(length);
    }
    const SpotTableModel::Backlog backlog = program.table().backlog();
    Program::runFor(1); // the last probe's way into the table
    state.counters["gui_thread_cpu_%"] = 100 * thread / length;
    state.counters["program_cpu_%"] = 100 * std::max(process, thread) / length;
    state.counters["rss_start_MiB"] = startRss;
    state.counters["rss_middle_MiB"] = middleRss;
    state.counters["rss_end_MiB"] = endRss;
    state.counters["reports/s"] = double(sent) / length;
    state.counters["rows"] = program.table().rowCount();
    state.counters["backlog"] = double(backlog.waiting);
    state.counters["dropped"] = double(backlog.dropped);
    probes.report(state);
}

void SinglePort(benchmark::State& state)
{
    NodeTcp monitor;
    Probes probes;
    Feeder feed(monitor, 500, skimmerLines(1, 500), &probes);
    Program program(monitor, {});
    measure(state, {&feed}, probes, program);
}

void TwoSources(benchmark::State& state)
{
    NodeTcp monitor, node, skimmer;
    Probes probes;
    Feeder human(monitor, 1, humanLines());
    // One probe a second in all, on the skimmer feed.
    Feeder nodeFeed(node, 250, skimmerLines(2, 250));
    Feeder skimmerFeed(skimmer, 250, skimmerLines(3, 250), &probes);
    Program program(monitor, {{"COM5=Node", &node}, {"COM6=Skimmer", &skimmer}});
    measure(state, {&human, &nodeFeed, &skimmerFeed}, probes, program);
    state.SetLabel(("COM5 logged in as " + node.login()).toStdString());
}

void FallsBehind(benchmark::State& state)
{
    NodeTcp monitor, node, skimmer;
    Feeder human(monitor, 1, humanLines());
    constexpr int MostPerSource = 64000;
    Feeder nodeFeed(node, 500, skimmerLines(2, 500));
    Feeder skimmerFeed(skimmer, 500, skimmerLines(3, 500));
    Program program(monitor, {{"COM5=Node", &node}, {"COM6=Skimmer", &skimmer}});
    const std::vector<Feeder*> feeders{&human, &nodeFeed, &skimmerFeed};
    if (!reached(state, feeders, program))
        return;
    SpotTableModel& table = program.table();
    const double step = double(stepSeconds);
    double fallsBehindAt = 0, keptUpTo = 0;
    for (auto _ : state) {
        const int rates[] = {1000, 1500, 2000, 3000, 4000, 6000, 8000, 12000, 16000,
                             32000, 2 * MostPerSource};
        for (const int rate : rates) {
            if (fallsBehindAt != 0)
                break;
            // A busier network: as many stations as the rate needs.
            const auto seed = std::uint32_t(rate / 250);
            nodeFeed.setRate(rate / 2.0, skimmerLines(seed, rate / 2));
            skimmerFeed.setRate(rate / 2.0, skimmerLines(seed + 1, rate / 2));
            std::size_t middle = 0;
            const double cpu0 = cpuSeconds(RUSAGE_THREAD);
            const double ran = Program::runFor(step, [&](int second) {
                if (second == int(step / 2))
                    middle = table.backlog().waiting;
            });
            const SpotTableModel::Backlog end = table.backlog();
            const double behind = std::max(nodeFeed.behind(), skimmerFeed.behind());
            const int unsent = node.unsent() + skimmer.unsent();
            const bool tableBehind =
                (end.waiting > middle && double(end.waiting) > rate / 2.0) || end.dropped > 0;
            const bool socketsBehind = behind > rate / 4.0;
            std::fprintf(stderr,
                         "FallsBehind: %6d reports/s: GUI thread %5.1f %%, backlog %zu "
                         "(middle %zu, dropped %llu), feeders behind %.0f, unsent %d bytes%s\n",
                         rate, 100 * (cpuSeconds(RUSAGE_THREAD) - cpu0) / ran, end.waiting,
                         middle, static_cast<unsigned long long>(end.dropped), behind, unsent,
                         tableBehind || socketsBehind ? "  <- falls behind" : "");
            if (tableBehind || socketsBehind) {
                fallsBehindAt = rate;
                state.counters["by_table"] = tableBehind;
                state.counters["by_sockets"] = socketsBehind;
            } else {
                keptUpTo = rate;
            }
        }
        state.SetIterationTime(1);
    }
    for (Feeder* f : feeders)
        f->stop();
    state.counters["kept_up_to/s"] = keptUpTo;
    state.counters["falls_behind_at/s"] = fallsBehindAt;
}

std::int64_t option(int& argc, char** argv, const char* name, std::int64_t fallback)
{
    const QByteArray prefix = QByteArray("--") + name + "=";
    std::int64_t value = fallback;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith(prefix))
            value = std::max<std::int64_t>(1, arg.mid(prefix.size()).toLongLong());
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return value;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    runSeconds = option(argc, argv, "seconds", 600);
    stepSeconds = option(argc, argv, "step-seconds", 10);
    Tarvik16Application app(argc, argv);
    using Run = void (*)(benchmark::State&);
    for (const auto& [name, run] : {std::pair<const char*, Run>{"SinglePort", SinglePort},
                                    std::pair<const char*, Run>{"TwoSources", TwoSources}})
        benchmark::RegisterBenchmark(name, run)
            ->Arg(runSeconds)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("FallsBehind", FallsBehind)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
