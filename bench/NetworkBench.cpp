// SPDX-License-Identifier: GPL-3.0-or-later
// The receive path over the network, measured beside the pseudo-terminal
// rows: the main window offscreen with its port on a telnet node at
// 127.0.0.1, the same mixed traffic as the other rows.
//
//  - FullSpeedTelnet: the node sends as fast as the program reads; bytes and
//    lines per second and "lost" (must be 0).
//  - FloodTelnet: a million lines as fast as the program reads, in normal
//    mode and while the operator reads back (scrollback mode keeps what a
//    node sends); the longest wait of the program's thread and peak memory.
//  - Spots60PerSecond/pty and /telnet: 60 lines a second of the same stream
//    for some seconds, the CPU time of the program's (GUI) thread over that
//    time, once over a pseudo-terminal and once over telnet.
#include "ComPort.h"
#include "Kxmemo16.h"
#include "NodeTcp.h"
#include "Pty.h"
#include "StartedProgram.h"
#include "Terminal.h"
#include "Traffic.h"
#include "Trvmain.h"
#include "WindowsModel.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double guiThreadCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The program with Monitor on, its COM1 on the device path given.
struct Program : StartedProgram
{
    explicit Program(const QString& devicePath)
        : StartedProgram("[Ports]\nCOM1=" + devicePath.toLocal8Bit() + "\n")
    {
    }

    void runUntil(const std::function<bool()>& done, double timeoutSeconds)
    {
        const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
        QTimer tick;
        tick.start(50);
        while (!done() && Clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
    }

    bool newestIs(const QByteArray& text) const
    {
        const TkxMemo& dx = *window->kxDXWindow;
        return dx.LineCount() > 0 && dx.Line(dx.LineCount() - 1) == QLatin1String(text);
    }

    // Lines that a window shows differently from what it must show.
    std::int64_t lost(const ExpectedWindows& expected) const
    {
        std::int64_t missing = 0;
        const std::pair<const TkxMemo*, const WindowModel*> windows[] = {
            {window->kxDXWindow, &expected.dx},
            {window->kxMemoAnnouncements, &expected.announcements}};
        for (const auto& [memo, model] : windows) {
            const QList<QByteArray>& want = model->lines();
            for (qsizetype i = 0; i < std::max(want.size(), memo->LineCount()); ++i) {
                if (i >= want.size() || i >= memo->LineCount() ||
                    memo->Line(i) != QLatin1String(want[i]))
                    ++missing;
            }
        }
        return missing;
    }
};

QString telnetPath(const NodeTcp& node)
{
    return QStringLiteral("telnet://127.0.0.1:%1").arg(node.port());
}

void FullSpeedTelnet(benchmark::State& state)
{
    const auto lines = std::uint64_t(state.range(0));
    NodeTcp node;
    Program program(telnetPath(node));
    double elapsed = 0;
    std::uint64_t bytes = 0;
    const QByteArray marker = Traffic::marker(1);
    for (auto _ : state) {
        const auto start = Clock::now();
        std::thread sender([&] {
            if (!node.accept())
                return;
            for (std::uint64_t n = 0; n < lines; n += 1000) {
                const QByteArray block =
                    Traffic::block(n, std::min<std::uint64_t>(1000, lines - n));
                node.send(block);
                bytes += std::uint64_t(block.size());
            }
            node.send(marker + "\r\n");
            bytes += std::uint64_t(marker.size() + 2);
        });
        program.runUntil([&] { return program.newestIs(marker); }, 600);
        sender.join();
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        if (!program.newestIs(marker))
            state.SkipWithError("the program did not take the whole stream in time");
    }
    ExpectedWindows expected(Traffic::UserTrigger);
    expected.receive(Traffic::block(0, lines));
    expected.receive(marker + "\r\n");
    state.counters["MB/s"] = double(bytes) / elapsed / 1e6;
    state.counters["lines/s"] = double(lines + 1) / elapsed;
    state.counters["bytes"] = double(bytes);
    state.counters["lost"] = double(program.lost(expected));
}

// A flood of a million lines from a telnet node while the operator reads
// back in the pane (range 1) or not (range 0): the longest wait of a 10 ms
// timer on the program's thread (what a click would wait) and the peak
// resident memory of the process.
void FloodTelnet(benchmark::State& state)
{
    const auto lines = std::uint64_t(state.range(0));
    const bool readingBack = state.range(1) != 0;
    NodeTcp node;
    Program program(telnetPath(node));
    if (readingBack) {
        QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QCoreApplication::sendEvent(program.window->ApdTerminal1, &up);
    }
    const QByteArray marker = Traffic::marker(2);
    double longestWait = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto last = Clock::now();
        QTimer ping;
        QObject::connect(&ping, &QTimer::timeout, [&] {
            const auto now = Clock::now();
            longestWait = std::max(longestWait, std::chrono::duration<double>(now - last).count());
            last = now;
        });
        ping.start(10);
        std::thread sender([&] {
            if (!node.accept())
                return;
            for (std::uint64_t n = 0; n < lines; n += 1000)
                node.send(Traffic::block(n, std::min<std::uint64_t>(1000, lines - n)));
            node.send(marker + "\r\n");
        });
        program.runUntil([&] { return program.newestIs(marker); }, 900);
        sender.join();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!program.newestIs(marker))
            state.SkipWithError("the program did not take the whole stream in time");
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["longest_wait_ms"] = longestWait * 1000;
    state.counters["peak_MiB"] = double(u.ru_maxrss) / 1024;
}

// 60 lines a second for the time given; `send` takes each second's share.
void sixtyASecond(benchmark::State& state, Program& program,
                  const std::function<void(const QByteArray&)>& send)
{
    const double seconds = double(state.range(0));
    double cpu = 0;
    std::uint64_t lines = 0;
    for (auto _ : state) {
        const double cpu0 = guiThreadCpuSeconds();
        std::atomic<bool> over = false;
        std::thread sender([&] {
            const auto start = Clock::now();
            while (!over) {
                const double t = std::chrono::duration<double>(Clock::now() - start).count();
                const auto due = std::uint64_t(t * 60);
                if (due > lines) {
                    send(Traffic::block(lines, due - lines));
                    lines = due;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        program.runUntil([&] { return Clock::now() >= end; }, seconds + 1);
        over = true;
        sender.join();
        cpu = guiThreadCpuSeconds() - cpu0;
        state.SetIterationTime(seconds);
    }
    state.counters["gui_thread_cpu_%"] = 100.0 * cpu / seconds;
    state.counters["lines"] = double(lines);
}

void Spots60PerSecondPty(benchmark::State& state)
{
    Pty pty;
    Program program(pty.slavePath());
    sixtyASecond(state, program, [&](const QByteArray& bytes) { pty.sendFromThread(bytes); });
}

void Spots60PerSecondTelnet(benchmark::State& state)
{
    NodeTcp node;
    Program program(telnetPath(node));
    bool accepted = false;
    sixtyASecond(state, program, [&](const QByteArray& bytes) {
        if (!accepted)
            accepted = node.accept();
        node.send(bytes);
    });
}

} // namespace

BENCHMARK(FullSpeedTelnet)
    ->Arg(200000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FloodTelnet)
    ->ArgNames({"lines", "readingBack"})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Spots60PerSecondPty)
    ->Name("Spots60PerSecond/pty")
    ->Arg(5)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Spots60PerSecondTelnet)
    ->Name("Spots60PerSecond/telnet")
    ->Arg(5)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
