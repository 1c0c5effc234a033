// SPDX-License-Identifier: GPL-3.0-or-later
// What the spot table costs under a contest's load: reports through the
// model as the window takes them (the filter and sorting proxy in front),
// how many reports one batch applies within its time budget, the memory
// after an hour at 500 reports a second (on a simulated clock), and the
// rate at which, on the real clock and timers, the table first falls
// behind. The mix: about 2,000 stations on the CW parts of the HF bands,
// 30 skimmers and a few hundred human spotters, 1 % of the calls busted (a
// letter changed or a leading T), now and then a station moving.
#include "SpotTableFilter.h"
#include "SpotTableModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

struct Station
{
    QByteArray call;
    double kHz;
};

QByteArray callOf(std::mt19937& random, int n)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QByteArray call = "Q";
    call += char('0' + n % 10);
    for (int i = 0; i < 3; ++i)
        call += letters[random() % 26];
    return call;
}

// A misread call: one letter changed, or a leading T.
QByteArray busted(std::mt19937& random, QByteArray call)
{
    if (random() % 3 == 0)
        return "T" + call;
    const auto at = static_cast<qsizetype>(2 + random() % (call.size() - 2));
    call[at] = call[at] == 'Z' ? 'A' : char(call[at] + 1);
    return call;
}

// Reports of the mix among `stationCount` stations, with no time yet (the
// benchmarks give it).
std::vector<SpotReport> makeMix(int stationCount, bool wholeBands)
{
    {
        std::mt19937 random(16);
        const std::vector<std::array<double, 2>> cw = {{3500, 3560},   {7000, 7040},   {10100, 10130},
                                                       {14000, 14070}, {18068, 18095}, {21000, 21070},
                                                       {28000, 28070}};
        const std::vector<std::array<double, 2>> whole = {
            {1810, 2000},   {3500, 3800},   {7000, 7200},   {10100, 10150}, {14000, 14350},
            {18068, 18168}, {21000, 21450}, {24890, 24990}, {28000, 29700}, {50000, 52000}};
        const auto& segments = wholeBands ? whole : cw;
        std::vector<Station> stations;
        for (int i = 0; i < stationCount; ++i) {
            const auto& s = segments[random() % segments.size()];
            const double kHz = s[0] + double(random() % int((s[1] - s[0]) * 10)) / 10;
            stations.push_back({callOf(random, i), kHz});
        }
        std::vector<SpotReport> out;
        for (int i = 0; i < 200000; ++i) {
            Station& st = stations[random() % stations.size()];
            if (random() % 1000 == 0)
                st.kHz += 2 + random() % 4; // moves up the band
            SpotReport r;
            const bool human = random() % 10 == 0;
            r.spot.spotter = human ? "Q" + QByteArray::number(int(random() % 300)) + "AB"
                                   : "Q" + QByteArray::number(int(random() % 30)) + "SK-#";
            r.spot.kHz = st.kHz + (double(random() % 3) - 1) / 10;
            r.spot.frequency = QByteArray::number(r.spot.kHz, 'f', 1);
            r.spot.call = random() % 100 == 0 ? busted(random, st.call) : st.call;
            r.spot.comment = human ? "tnx qso" : "CW 12 dB 25 WPM CQ";
            r.spot.band = BandPlan::bandOf(r.spot.kHz);
            r.spot.mode = Mode::CW;
            r.comNumber = human ? 5 : 6;
            r.sourceKind = human ? SourceKind::Node : SourceKind::Skimmer;
            out.push_back(r);
        }
        return out;
    }
}

const std::vector<SpotReport>& mix()
{
    static const std::vector<SpotReport> reports = makeMix(2000, false);
    return reports;
}

// Three times as many stations as a table holds rows, over the whole of
// each band from 160 m to 6 m: the rows reach their cap.
const std::vector<SpotReport>& wideMix()
{
    static const std::vector<SpotReport> reports = makeMix(3 * int(SpotMerger::DefaultRowCap), true);
    return reports;
}

const QDateTime start = QDateTime(QDate(2026, 11, 28), QTime(0, 0), Qt::UTC);

// A table fed at 500 reports a second of the simulated clock, batches as
// the timer makes them (every 200 ms: 100 reports), rows ending as they
// do; `count` reports from `first` on.
struct Fed
{
    const std::vector<SpotReport>& reports;
    SpotTableModel model;
    SpotTableFilter view;
    qint64 msecs = 0;
    std::size_t next = 0;

    explicit Fed(const std::vector<SpotReport>& from = mix()) : reports(from)
    {
        model.setClock([this] { return start.addMSecs(msecs); });
        view.setSourceModel(&model);
        view.sort(SpotTableModel::Frequency);
    }
    void feed(std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i, ++next) {
            SpotReport r = reports[next % reports.size()];
            msecs += 2;
            r.received = start.addMSecs(msecs);
            model.addReport(r);
            if (next % 100 == 99)
                model.applyBatch();
            if (next % 2500 == 2499)
                model.expireNow();
        }
    }
};

long rssKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Per report, in a table in its steady state (ten minutes heard already).
void ReportsThroughTheModel(benchmark::State& state)
{
    Fed fed;
    fed.feed(300000);
    for (auto _ : state)
        fed.feed(100);
    state.SetItemsProcessed(state.iterations() * 100);
    state.counters["rows"] = double(fed.model.rowCount());
    state.counters["shown"] = double(fed.view.rowCount());
}
BENCHMARK(ReportsThroughTheModel);

// How many waiting reports one batch applies within its budget, and what
// that makes a second when the table is behind (a batch, then a pause as
// long as the budget).
void ReportsPerBatchBudget(benchmark::State& state)
{
    double applied = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Fed fed;
        fed.feed(300000);
        const auto& reports = mix();
        for (std::size_t i = 0; i < 100000; ++i) {
            SpotReport r = reports[(fed.next + i) % reports.size()];
            r.received = start.addMSecs(fed.msecs);
            fed.model.addReport(r);
        }
        state.ResumeTiming();
        fed.model.applyBatch();
        state.PauseTiming();
        applied += double(100000 - fed.model.backlog().waiting);
        state.ResumeTiming();
    }
    const double perBatch = applied / double(state.iterations());
    state.counters["per_batch"] = perBatch;
    state.counters["per_s_behind"] = perBatch * 1000.0 / (2 * SpotTableModel::BudgetMilliseconds);
}
BENCHMARK(ReportsPerBatchBudget)->Iterations(3)->Unit(benchmark::kMillisecond);

// An hour at 500 reports a second, 1.8 million reports, on the simulated
// clock: the memory at the start, after ten minutes and at the end; with
// the contest mix, and with so many stations that the rows reach their cap.
void AnHourAt500PerSecond(benchmark::State& state)
{
    const auto& reports = state.range(0) == 0 ? mix() : wideMix(); // made before, not counted
    for (auto _ : state) {
        const long before = rssKiB();
        Fed fed(reports);
        fed.feed(300000);
        const long tenMinutes = rssKiB();
        const auto rowsThen = fed.model.rowCount();
        fed.feed(1500000);
        state.counters["rss_start_MiB"] = double(before) / 1024;
        state.counters["rss_10min_MiB"] = double(tenMinutes) / 1024;
        state.counters["rss_1h_MiB"] = double(rssKiB()) / 1024;
        state.counters["rows_10min"] = double(rowsThen);
        state.counters["rows_1h"] = double(fed.model.rowCount());
        state.counters["reports"] = double(fed.next);
    }
}
BENCHMARK(AnHourAt500PerSecond)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

// On the real clock and the model's own timers: reports arrive at `rate` a
// second for 3 seconds; how many wait at the end.
std::size_t waitingAfter(int rate)
{
    SpotTableModel model;
    SpotTableFilter view;
    view.setSourceModel(&model);
    view.sort(SpotTableModel::Frequency);
    const auto& reports = mix();
    std::size_t next = 0;
    QElapsedTimer running;
    running.start();
    QTimer feeder;
    feeder.setInterval(20);
    QObject::connect(&feeder, &QTimer::timeout, [&] {
        const auto due = static_cast<std::size_t>(running.elapsed() * rate / 1000);
        for (; next < due; ++next) {
            SpotReport r = reports[next % reports.size()];
            r.received = QDateTime::currentDateTimeUtc();
            model.addReport(r);
        }
    });
    feeder.start();
    QEventLoop loop;
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    return model.backlog().waiting;
}

void RateTheTableFirstFallsBehindAt(benchmark::State& state)
{
    for (auto _ : state) {
        // The lowest rate, to 5 %, at which reports are still waiting after
        // 3 s by more than one batch's interval worth.
        int low = 500;
        int high = 200000;
        while (high - low > low / 20) {
            const int rate = (low + high) / 2;
            if (waitingAfter(rate) > std::size_t(rate) * SpotTableModel::BatchMilliseconds / 1000)
                high = rate;
            else
                low = rate;
        }
        state.counters["reports_per_s"] = high;
    }
}
BENCHMARK(RateTheTableFirstFallsBehindAt)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
