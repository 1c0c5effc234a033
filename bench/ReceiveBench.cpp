// SPDX-License-Identifier: GPL-3.0-or-later
// The receive path of the real program, measured: the main window offscreen,
// its port on a pseudo-terminal, the terminal pane in normal mode, and a
// simulated node sending mixed cluster traffic.
//
//  - FullSpeed: the node sends as fast as the program reads; bytes and lines
//    taken in per second, and "lost", the lines the windows should show but
//    do not (must be 0).
//  - LineSpeed115200: the node sends 11520 bytes a second for some seconds;
//    the CPU time of the program's (GUI) thread over the line time.
//  - Memory: resident size after 10,000 and after 1,000,000 lines, and the
//    peak.
#include "ComPort.h"
#include "ErrorBox.h"
#include "WindowsModel.h"
#include "Kxmemo16.h"
#include "Pty.h"
#include "StartedProgram.h"
#include "Terminal.h"
#include "Traffic.h"
#include "Trvmain.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(const timeval& t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

double threadCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

double processCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

double peakRssMiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0; // kB on Linux
}

double rssMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return 0;
    return double(fields[1].toLongLong()) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The program as it runs for the operator, with Monitor switched on and its
// port on the pseudo-terminal.
struct OwnPty
{
    Pty pty;
    OwnPty()
    {
        if (!pty.isValid())
            throw std::runtime_error("no pseudo-terminal");
    }
};

struct Program : OwnPty, StartedProgram
{
    Program() : StartedProgram("[Ports]\nCOM1=" + pty.slavePath().toLocal8Bit() + "\n")
    {
        if (!window->ApdTerminal1->Active())
            throw std::runtime_error("the terminal is not active");
        QCoreApplication::processEvents();
    }

    bool dxWindowEndsWith(const QByteArray& text) const
    {
        const TkxMemo& dx = *window->kxDXWindow;
        return dx.LineCount() > 0 && dx.Line(dx.LineCount() - 1) == QLatin1String(text);
    }

    // Runs the event loop until the DX window's newest line is `text`.
    bool waitForNewest(const QByteArray& text, double timeoutSeconds = 600)
    {
        const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
        QTimer tick; // wakes the loop now and then
        tick.start(50);
        while (!dxWindowEndsWith(text)) {
            if (Clock::now() > deadline)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        QCoreApplication::processEvents(); // the repaints the last lines asked for
        return true;
    }

    // Runs the event loop for the time given; the loop wakes for the
    // program's own work and once at the end.
    void runFor(double secondsToRun)
    {
        const auto end = Clock::now() + std::chrono::duration<double>(secondsToRun);
        QTimer::singleShot(std::chrono::ceil<std::chrono::milliseconds>(
                               std::chrono::duration<double>(secondsToRun)) +
                               std::chrono::milliseconds(1),
                           Qt::PreciseTimer, [] {});
        while (Clock::now() < end)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }

    // Lines the window should show and does not, or shows in another place.
    static std::int64_t lost(const TkxMemo& memo, const WindowModel& model)
    {
        const QList<QByteArray>& want = model.lines();
        std::int64_t missing = 0;
        for (qsizetype i = 0; i < want.size(); ++i) {
            if (i >= memo.LineCount() || memo.Line(i) != QLatin1String(want[i]))
                ++missing;
        }
        return missing + std::max<std::int64_t>(0, memo.LineCount() - want.size());
    }

    std::int64_t lost(const ExpectedWindows& expected) const
    {
        return lost(*window->kxDXWindow, expected.dx) +
               lost(*window->kxMemoAnnouncements, expected.announcements);
    }
};

constexpr std::uint64_t BlockLines = 1000;

// The node's sender: lines [first, first + count) and then a marker line,
// as fast as the program takes them. Counts the bytes it sent.
void sendLines(Pty& pty, std::uint64_t first, std::uint64_t count, int markerNumber,
               std::uint64_t& bytes)
{
    for (std::uint64_t n = first; n < first + count; n += BlockLines) {
        const QByteArray block = Traffic::block(n, std::min(BlockLines, first + count - n));
        pty.sendFromThread(block);
        bytes += std::uint64_t(block.size());
    }
    const QByteArray end = Traffic::marker(markerNumber) + "\r\n";
    pty.sendFromThread(end);
    bytes += std::uint64_t(end.size());
}

// What sendLines() sends, received.
void expectLines(ExpectedWindows& expected, std::uint64_t first, std::uint64_t count,
                 int markerNumber)
{
    for (std::uint64_t n = first; n < first + count; ++n)
        expected.receive(Traffic::line(n) + "\r\n");
    expected.receive(Traffic::marker(markerNumber) + "\r\n");
}

void FullSpeed(benchmark::State& state)
{
    const auto lines = std::uint64_t(state.range(0));
    Program program;
    double elapsed = 0;
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::thread node([&] { sendLines(program.pty, 0, lines, 1, bytes); });
        const bool done = program.waitForNewest(Traffic::marker(1));
        node.join();
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        if (!done)
            state.SkipWithError("the program did not take the whole stream in time");
    }
    ExpectedWindows expected(Traffic::UserTrigger);
    expectLines(expected, 0, lines, 1);
    state.counters["MB/s"] = double(bytes) / elapsed / 1e6;
    state.counters["lines/s"] = double(lines + 1) / elapsed;
    state.counters["bytes"] = double(bytes);
    state.counters["lost"] = double(program.lost(expected));
}

void LineSpeed115200(benchmark::State& state)
{
    constexpr double BytesPerSecond = 11520; // 115200 baud, 10 bits a character
    const double lineSeconds = double(state.range(0));
    Program program;
    double guiCpu = 0;
    double processCpu = 0;
    double senderCpu = 0;
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        const double gui0 = threadCpuSeconds();
        const double process0 = processCpuSeconds();
        std::thread node([&] {
            const double own0 = threadCpuSeconds();
            const QByteArray stream = Traffic::block(0, 2000);
            const auto start = Clock::now();
            std::uint64_t sent = 0;
            for (;;) {
                const double t = std::chrono::duration<double>(Clock::now() - start).count();
                if (t >= lineSeconds)
                    break;
                const auto due = std::uint64_t(t * BytesPerSecond);
                if (due > sent) {
                    const auto from = qsizetype(sent % std::uint64_t(stream.size()));
                    const qsizetype count = std::min(qsizetype(due - sent), stream.size() - from);
                    program.pty.sendFromThread(stream.constData() + from, count);
                    sent += std::uint64_t(count);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            bytes = sent;
            senderCpu = threadCpuSeconds() - own0;
        });
        program.runFor(lineSeconds + 0.2);
        node.join();
        guiCpu = threadCpuSeconds() - gui0;
        processCpu = processCpuSeconds() - process0;
        state.SetIterationTime(lineSeconds);
    }
    state.counters["gui_thread_cpu_%"] = 100.0 * guiCpu / lineSeconds;
    state.counters["process_minus_sender_cpu_%"] = 100.0 * (processCpu - senderCpu) / lineSeconds;
    state.counters["bytes"] = double(bytes);
}

void Memory(benchmark::State& state)
{
    const auto lines = std::uint64_t(state.range(0));
    constexpr std::uint64_t FirstLines = 10000;
    Program program;
    double rssBefore = rssMiB();
    double rssFirst = 0;
    double rssAll = 0;
    std::uint64_t bytes = 0;
    bool ok = true;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::thread first([&] { sendLines(program.pty, 0, FirstLines, 1, bytes); });
        ok = program.waitForNewest(Traffic::marker(1));
        first.join();
        rssFirst = rssMiB();
        std::thread rest([&] { sendLines(program.pty, FirstLines, lines - FirstLines, 2, bytes); });
        ok = program.waitForNewest(Traffic::marker(2)) && ok;
        rest.join();
        rssAll = rssMiB();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!ok)
            state.SkipWithError("the program did not take the whole stream in time");
    }
    ExpectedWindows expected(Traffic::UserTrigger);
    expectLines(expected, 0, FirstLines, 1);
    expectLines(expected, FirstLines, lines - FirstLines, 2);
    state.counters["rss_start_MiB"] = rssBefore;
    state.counters["rss_10k_MiB"] = rssFirst;
    state.counters["rss_all_MiB"] = rssAll;
    state.counters["peak_rss_MiB"] = peakRssMiB();
    state.counters["lost"] = double(program.lost(expected));
    state.counters["bytes"] = double(bytes);
}

} // namespace

// Sizes can be made smaller for a profiler run: TARVIK16_BENCH_LINES (full
// speed), TARVIK16_BENCH_SECONDS (line speed), TARVIK16_BENCH_MEMORY_LINES.
static std::int64_t setting(const char* name, std::int64_t fallback)
{
    bool ok = false;
    const std::int64_t value = qEnvironmentVariable(name).toLongLong(&ok);
    return ok && value > 0 ? value : fallback;
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Tarvik16Application app(argc, argv);
    benchmark::RegisterBenchmark("FullSpeed", FullSpeed)
        ->Arg(setting("TARVIK16_BENCH_LINES", 200000))
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LineSpeed115200", LineSpeed115200)
        ->Arg(setting("TARVIK16_BENCH_SECONDS", 5))
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Memory", Memory)
        ->Arg(std::max<std::int64_t>(20000, setting("TARVIK16_BENCH_MEMORY_LINES", 1000000)))
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
