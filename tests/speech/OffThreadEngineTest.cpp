// SPDX-License-Identifier: GPL-3.0-or-later
// The engine that opens its voice on a thread of its own: a speech service
// that holds the open holds neither the window nor the operator's ignorance.
#include "OffThreadEngine.h"
#include "TryMacros.h"

#include <QSignalSpy>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// What the voices of one test share with it across the threads.
struct VoiceLog
{
    QStringList said() const
    {
        std::lock_guard lock(mutex);
        return saidTexts;
    }
    mutable std::mutex mutex;
    QStringList saidTexts;
    std::atomic<bool> made = false;
    std::atomic<bool> destroyed = false;
    std::atomic<bool> onOtherThread = true;
};

class LoggingVoice : public SpeechEngine
{
public:
    explicit LoggingVoice(VoiceLog& log) : m_log(log) { m_log.made = true; }
    ~LoggingVoice() override { m_log.destroyed = true; }
    void say(const QString& text) override
    {
        if (QThread::currentThread() == qApp->thread())
            m_log.onOtherThread = false;
        {
            std::lock_guard lock(m_log.mutex);
            m_log.saidTexts << text;
        }
        emit done(); // spoken at once
    }

private:
    VoiceLog& m_log;
};

// An open the test lets end when it chooses, as a speech service that takes
// the connection and does not answer.
class Gate
{
public:
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_opened.wait(lock, [this] { return m_open; });
    }
    void open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }
    ~Gate() { open(); }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

struct Spies
{
    explicit Spies(OffThreadEngine& engine)
        : done(&engine, &SpeechEngine::done), problem(&engine, &SpeechEngine::problem)
    {
    }
    QString problemText() const
    {
        return problem.isEmpty() ? QString() : problem.first().first().toString();
    }
    QSignalSpy done;
    QSignalSpy problem;
};

TEST(OffThreadEngine, speaksWhatWaitedForTheOpenOnTheVoicesThread)
{
    VoiceLog log;
    auto engine = std::make_unique<OffThreadEngine>(
        [&log](QString&) { return std::make_unique<LoggingVoice>(log); }, 10s);
    Spies spies(*engine);
    engine->say(QStringLiteral("14.025, D L 1 A B C")); // before the voice is open
    QTRY_COMPARE(spies.done.size(), 1);
    EXPECT_EQ(engine->state(), OffThreadEngine::State::Open);
    engine->say(QStringLiteral("7.001, K 1 A A"));
    QTRY_COMPARE(spies.done.size(), 2);
    EXPECT_EQ(log.said(), (QStringList{"14.025, D L 1 A B C", "7.001, K 1 A A"}));
    EXPECT_TRUE(log.onOtherThread);
    EXPECT_TRUE(spies.problem.isEmpty());
    engine.reset();
    EXPECT_TRUE(log.destroyed);
}

TEST(OffThreadEngine, anOpenTheServiceHoldsFailsAtTheLimitAndSaysSo)
{
    VoiceLog log;
    Gate gate;
    auto engine = std::make_unique<OffThreadEngine>(
        [&](QString&) {
            gate.wait();
            return std::make_unique<LoggingVoice>(log);
        },
        200ms);
    Spies spies(*engine);
    engine->say(QStringLiteral("first"));
    QTRY_COMPARE(spies.problem.size(), 1);
    EXPECT_EQ(spies.problemText(), "The speech service did not answer within 0.2 s.");
    EXPECT_EQ(engine->state(), OffThreadEngine::State::Failed);
    QTRY_COMPARE(spies.done.size(), 1); // the text that waited is done with
    engine->say(QStringLiteral("second"));
    QTRY_COMPARE(spies.done.size(), 2);

    // The service answers after all: that voice is not used, and goes.
    gate.open();
    QTRY_VERIFY(log.destroyed);
    EXPECT_TRUE(log.said().isEmpty());
    EXPECT_EQ(spies.problem.size(), 1);
}

TEST(OffThreadEngine, anEngineGoneWhileTheServiceHoldsItsOpenDoesNotWaitForIt)
{
    VoiceLog log;
    Gate gate;
    std::atomic<bool> opening = false;
    auto engine = std::make_unique<OffThreadEngine>(
        [&](QString&) {
            opening = true;
            gate.wait();
            return std::make_unique<LoggingVoice>(log);
        },
        10s);
    QTRY_VERIFY(opening);
    engine.reset(); // Speak switched off: returns with the open still held
    EXPECT_FALSE(log.made);
    gate.open();
    QTRY_VERIFY(log.destroyed); // the thread ends, its voice with it
    EXPECT_TRUE(log.said().isEmpty());
}

TEST(OffThreadEngine, aServiceThatCannotBeReachedSaysWhy)
{
    auto engine = std::make_unique<OffThreadEngine>(
        [](QString& error) -> std::unique_ptr<SpeechEngine> {
            error = QStringLiteral("Connection to speech-dispatcher failed");
            return nullptr;
        },
        10s);
    Spies spies(*engine);
    engine->say(QStringLiteral("first"));
    QTRY_COMPARE(spies.problem.size(), 1);
    EXPECT_EQ(spies.problemText(),
              "The speech service cannot be used: Connection to speech-dispatcher failed.");
    QTRY_COMPARE(spies.done.size(), 1);
    EXPECT_EQ(engine->state(), OffThreadEngine::State::Failed);
}

} // namespace
