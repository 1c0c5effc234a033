// SPDX-License-Identifier: GPL-3.0-or-later
// What reading DX lines as spots costs, beside the routing of a line: per
// line, the routing rule alone, the spot reader, the filter, and the whole
// question the main window asks before the DX window gets a line (reader,
// country, filter and wanted list, as an operator has them set up).
#include "Alerts.h"
#include "CountryFile.h"
#include "LineRouter.h"
#include "Spot.h"
#include "SpotFeatures.h"

#include <QApplication>
#include <QByteArray>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Spot lines of several node formats, and a few lines that are no spot.
const std::vector<QByteArray>& lines()
{
    static const std::vector<QByteArray> all = [] {
        std::vector<QByteArray> l;
        const char* calls[] = {"Q9XYZ", "Q1ABC/P", "Q9/Q1DEF/P", "Q7AA", "Q8ZZ", "Q2ABC"};
        const char* freqs[] = {"1830.5",  "3573.0",  "7003.5",   "14074.0",
                               "21295.0", "50313.0", "144300.0", "10368000.0"};
        int n = 0;
        for (const char* f : freqs) {
            for (const char* c : calls) {
                const QByteArray freq(f);
                const QByteArray call(c);
                switch (n++ % 4) {
                case 0:
                    l.push_back("DX de Q1ABC:     " + freq + "  " + call +
                                "        CQ CQ up 2             1234Z");
                    break;
                case 1:
                    l.push_back("DX de Q1ABC-#:   " + freq + "  " + call +
                                "        CW 12 dB 25 WPM CQ     2359Z");
                    break;
                case 2:
                    l.push_back("DX de Q9/Q1ABC/P:" + freq + " " + call + " FT8 -12dB 0001Z JO21");
                    break;
                default:
                    l.push_back("DX de Q1ABC: " + freq + " " + call + " tnx qso");
                    break;
                }
            }
        }
        l.push_back("DX de the node's notice about spots");
        return l;
    }();
    return all;
}

const QByteArray countryText =
    "Kingdom of Q9:            14:  28:  EU:   50.00:   -10.00:    -1.0:  Q9:\n"
    "    Q9,Q8(15)[29],=Q9ZZZ(16)[30];\n"
    "Republic of Q1:           05:  08:  NA:   40.00:    75.00:     5.0:  Q1:\n"
    "    Q1,Q2,=Q9ABC;\n"
    "Q7 Islands:               32:  62:  OC:  -20.00:  -170.00:   -10.0:  Q7:\n"
    "    Q7{AS};\n";

void Routing(benchmark::State& state)
{
    const auto& l = lines();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LineRouter::route(l[i], "Q9XQZ de"));
        i = (i + 1) % l.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Routing);

void ReadSpot(benchmark::State& state)
{
    const auto& l = lines();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SpotReader::read(l[i]));
        i = (i + 1) % l.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ReadSpot);

void ReadAndFilter(benchmark::State& state)
{
    const auto& l = lines();
    SpotFilter filter;
    filter.setBandShown(Band::B160m, false);
    filter.setModeShown(Mode::FT8, false);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto spot = SpotReader::read(l[i]);
        benchmark::DoNotOptimize(!spot || filter.shows(*spot));
        i = (i + 1) % l.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ReadAndFilter);

// The whole gate in front of the DX window, without a log and with alerts
// that never fire (a wanted call that is not on the air).
void DXLineGate(benchmark::State& state)
{
    SpotFeatures spots(nullptr, nullptr);
    SpotFilter filter;
    filter.setBandShown(Band::B160m, false);
    spots.setFilter(filter);
    spots.setAlertSettings({{QStringLiteral("Q5*"), QStringLiteral("*/MM")},
                            {QStringLiteral("Q6 Reef")},
                            false,
                            false});
    const auto& l = lines();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(spots.takeDXLine(l[i]));
        i = (i + 1) % l.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DXLineGate);

void CountryLookup(benchmark::State& state)
{
    CountryFile file;
    file.load(countryText);
    const QByteArray calls[] = {"Q9XYZ", "Q1ABC/P", "Q9/Q1DEF/P", "Q7AA", "X5AB", "Q9ZZZ"};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(file.lookup(calls[i]));
        i = (i + 1) % std::size(calls);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CountryLookup);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
