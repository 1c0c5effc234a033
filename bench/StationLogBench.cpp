// SPDX-License-Identifier: GPL-3.0-or-later
// What the station's log costs: loading a generated log of 200,000 QSOs as
// loggers export them (time to the last QSO counted, memory kept), the part
// of it on the window's thread (every call's country looked up), and what a
// spot's needed answer costs beside the country lookup every spot gets.
#include "CountryFile.h"
#include "Spot.h"
#include "StationLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int Countries = 340;
constexpr int Qsos = 200'000;

QByteArray prefixOf(int country)
{
    return QByteArray(1, char('A' + country / 26)) + char('A' + country % 26);
}

// A country file of 340 countries, each with a prefix of two letters.
const CountryFile& countries()
{
    static const CountryFile file = [] {
        QByteArray text;
        for (int c = 0; c < Countries; ++c) {
            text += "Country " + QByteArray::number(c) +
                    ": 14: 28: EU: 50.00: -10.00: -1.0: " + prefixOf(c) + ":\n    " + prefixOf(c) +
                    ";\n";
        }
        CountryFile f;
        f.load(text);
        return f;
    }();
    return file;
}

QString lookup(QByteArrayView call)
{
    const auto country = countries().lookup(call);
    return country ? country->name : QString();
}

QByteArray callOf(std::mt19937& random, int& country)
{
    // Most QSOs with the big countries, as in a real log.
    std::geometric_distribution<int> pick(0.02);
    country = pick(random) % Countries;
    std::uniform_int_distribution<int> letter(0, 25);
    QByteArray call = prefixOf(country) + char('0' + letter(random) % 10);
    for (int i = 0; i < 3; ++i)
        call += char('A' + letter(random));
    return call;
}

QByteArray field(const char* name, const QByteArray& value)
{
    return QByteArray("<") + name + ":" + QByteArray::number(value.size()) + ">" + value + " ";
}

// The log: a header and 200,000 records of the fields a logger writes.
QString logFile(QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("station.adi"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("Generated for the benchmark\n<ADIF_VER:5>3.1.4 <PROGRAMID:5>bench <EOH>\n");
    std::mt19937 random(16);
    const char* bands[] = {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"};
    const char* freqs[] = {"1.830",  "3.530",  "7.030",  "10.120", "14.030",
                           "18.080", "21.030", "24.900", "28.030", "50.100"};
    const char* modes[] = {"CW", "SSB", "FT8", "RTTY", "FT4"};
    std::uniform_int_distribution<int> band(0, 9);
    std::uniform_int_distribution<int> mode(0, 4);
    std::uniform_int_distribution<int> percent(0, 99);
    QByteArray chunk;
    for (int i = 0; i < Qsos; ++i) {
        int country = 0;
        const QByteArray call = callOf(random, country);
        const int b = band(random);
        const int m = mode(random);
        QByteArray r =
            field("CALL", call) + field("QSO_DATE", "20240101") + field("TIME_ON", "123456") +
            field("BAND", bands[b]) + field("FREQ", freqs[b]) +
            (m == 4 ? field("MODE", "MFSK") + field("SUBMODE", "FT4") : field("MODE", modes[m])) +
            field("RST_SENT", "599") + field("RST_RCVD", "579") + field("NAME", "Operator") +
            field("QTH", "Somewhere") + field("GRIDSQUARE", "JO21ab");
        if (percent(random) < 80)
            r += field("DXCC", QByteArray::number(country + 1));
        r += field("QSL_RCVD", percent(random) < 30 ? "Y" : "N") +
             field("LOTW_QSL_RCVD", percent(random) < 40 ? "Y" : "N") +
             field("COMMENT", "tnx fer qso 73") + "<EOR>\n";
        chunk += r;
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return path;
}

struct TestLog
{
    QTemporaryDir dir;
    QString path = logFile(dir);
    qint64 size = QFile(path).size();
};

TestLog& testLog()
{
    static TestLog log;
    return log;
}

long kilobytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLong();
    return 0;
}

void waitForRead(StationLog& log)
{
    while (!log.isLoaded() || log.isReading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// The whole load, as the program meets it: the read on its thread, then
// the countries of every call on the window's. Memory: what the loaded log
// keeps (VmRSS) and the most it took while loading (VmHWM), beyond before.
void loadLog(benchmark::State& state)
{
    const QString path = testLog().path;
    countries();
    long kept = 0;
    long peak = 0;
    for (auto _ : state) {
        const long rssBefore = kilobytes("VmRSS:");
        const long hwmBefore = kilobytes("VmHWM:");
        StationLog log;
        log.setCountryLookup(lookup);
        log.setFile(path);
        waitForRead(log);
        if (log.qsoCount() != Qsos)
            state.SkipWithError("not every QSO read");
        kept = std::max(kept, kilobytes("VmRSS:") - rssBefore); // the first load's
        peak = std::max(peak, kilobytes("VmHWM:") - std::max(hwmBefore, rssBefore));
    }
    state.counters["qsos"] = Qsos;
    state.counters["file_MB"] = double(testLog().size) / 1e6;
    state.counters["kept_MB"] = double(kept) / 1024.0;
    state.counters["peak_MB"] = double(peak) / 1024.0;
}
BENCHMARK(loadLog)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The window thread's part of a whole read: every call of the log looked
// up in the country file, the DXCC numbers mapped, the countries marked.
void countriesOfTheLog(benchmark::State& state)
{
    StationLog log;
    log.setFile(testLog().path);
    waitForRead(log);
    LogIndex index = log.index();
    for (auto _ : state)
        index.setCountryLookup(lookup);
    state.counters["calls"] = double(index.callCount());
}
BENCHMARK(countriesOfTheLog)->Unit(benchmark::kMillisecond);

struct SpotCase
{
    QByteArray call;
    Band band;
    Mode mode;
    QString country;
};

std::vector<SpotCase> spots()
{
    std::mt19937 random(25);
    std::uniform_int_distribution<int> band(int(Band::B160m), int(Band::B6m));
    std::uniform_int_distribution<int> mode(int(Mode::CW), int(Mode::FT4));
    std::vector<SpotCase> all;
    for (int i = 0; i < 4096; ++i) {
        int country = 0;
        SpotCase s{callOf(random, country), Band(band(random)), Mode(mode(random)), {}};
        s.country = lookup(s.call);
        all.push_back(s);
    }
    return all;
}

// A spot's answer, its country given (the spot table has looked it up).
void neededPerSpot(benchmark::State& state)
{
    StationLog log;
    log.setCountryLookup(lookup);
    log.setFile(testLog().path);
    waitForRead(log);
    const std::vector<SpotCase> all = spots();
    size_t i = 0;
    for (auto _ : state) {
        const SpotCase& s = all[i++ % all.size()];
        benchmark::DoNotOptimize(log.neededFor(s.call, s.band, s.mode, s.country));
    }
}
BENCHMARK(neededPerSpot);

// Beside it: the country lookup every spot gets without a log.
void countryPerSpot(benchmark::State& state)
{
    const std::vector<SpotCase> all = spots();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(lookup(all[i++ % all.size()].call));
}
BENCHMARK(countryPerSpot);


// The path of a DX line with a log and without: the line read as a spot,
// its country looked up (what every spot costs), and with a log the
// answer of what it is needed for, as the DX window and the spot table ask.
std::vector<QByteArray> spotLines()
{
    std::vector<QByteArray> lines;
    for (const SpotCase& s : spots())
        lines.push_back("DX de Q1ABC:     14025.0  " + s.call + "        CQ   1200Z");
    return lines;
}

void spotPath(benchmark::State& state)
{
    const bool withLog = state.range(0) != 0;
    StationLog log;
    log.setCountryLookup(lookup);
    if (withLog) {
        log.setFile(testLog().path);
        waitForRead(log);
    }
    const std::vector<QByteArray> lines = spotLines();
    size_t i = 0;
    for (auto _ : state) {
        const std::optional<Spot> spot = SpotReader::read(lines[i++ % lines.size()]);
        const QString country = lookup(spot->call);
        if (withLog)
            benchmark::DoNotOptimize(log.neededFor(spot->call, spot->band, spot->mode, country));
        benchmark::DoNotOptimize(country);
    }
}
BENCHMARK(spotPath)->ArgName("withLog")->Arg(0)->Arg(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
