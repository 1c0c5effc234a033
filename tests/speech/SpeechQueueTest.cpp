// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpeechQueue.h"
#include "RecordingEngine.h"

#include <gtest/gtest.h>

namespace {

// Steps of a run: a line comes ("+text"), the utterance ends ("done"), or
// scrollback mode begins or ends ("quiet", "loud").
struct Case
{
    // Also the source of the test's name, so it must stay unique once its blanks and punctuation
    // have become underscores.
    const char* what;
    std::vector<const char*> steps;
    // Everything the engine was given over the whole run, in order; an utterance too many fails as
    // surely as one missing.
    QStringList said;
};

class SpeechQueueRun : public ::testing::TestWithParam<Case>
{
};

TEST_P(SpeechQueueRun, speaksTheNewestAndCountsWhatItPassedOver)
{
    const Case& c = GetParam();
    RecordingEngine engine;
    SpeechQueue queue(engine);
    bool quiet = false;
    // The queue gets a callable that reads the local variable, so a "quiet" or "loud" step needs
    // no further call to the queue.
    queue.setQuiet([&quiet] { return quiet; });
    for (const char* step : c.steps) {
        const QString s = QString::fromLatin1(step);
        // Whatever is not one of the three words is taken as a line with its first character
        // dropped: "+a" adds "a", and "+" adds an empty line.
        if (s == QLatin1String("done"))
            engine.finish();
        else if (s == QLatin1String("quiet"))
            quiet = true;
        else if (s == QLatin1String("loud"))
            quiet = false;
        else
            queue.add(s.mid(1));
    }
    EXPECT_EQ(engine.said, c.said);
}

// In the burst, a is spoken at once and b to e come during it. Each newer line replaces the
// waiting one, so b, c and d are passed over and the first "done" brings "3 skipped. e"; the
// second finds nothing waiting.
INSTANTIATE_TEST_SUITE_P(
    Runs, SpeechQueueRun,
    ::testing::Values(
        Case{"one line is spoken at once", {"+a"}, {"a"}},
        Case{"lines apart are each spoken", {"+a", "done", "+b", "done"}, {"a", "b"}},
        Case{"a line during speech waits its turn", {"+a", "+b", "done"}, {"a", "b"}},
        Case{"a burst speaks the newest with the count passed over",
             {"+a", "+b", "+c", "+d", "+e", "done", "done"},
             {"a", "3 skipped. e"}},
        Case{"after a burst the count starts again",
             {"+a", "+b", "+c", "done", "+d", "+e", "done"},
             {"a", "1 skipped. c", "1 skipped. e"}},
        Case{"nothing waits when the engine is free", {"+a", "done", "done", "+b"}, {"a", "b"}},
        Case{"in scrollback new lines are not spoken", {"quiet", "+a", "+b", "loud", "+c"}, {"c"}},
        Case{"a waiting line is dropped when scrollback begins",
             {"+a", "+b", "quiet", "done", "loud", "+c"},
             {"a", "c"}},
        Case{"an empty line says nothing", {"+", "+a"}, {"a"}}),
    [](const ::testing::TestParamInfo<Case>& info) {
        // GoogleTest takes only letters, digits and underscores in these names. The cast is needed
        // because std::isalnum is undefined for a negative char.
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(SpeechQueue, neverHoldsMoreThanOneLineBehindTheNewest)
{
    RecordingEngine engine;
    SpeechQueue queue(engine);
    queue.add(QStringLiteral("first"));
    for (int i = 0; i < 500; ++i)
        queue.add(QStringLiteral("spot %1").arg(i));
    // "first" is being spoken, so spot 0 waits and the 499 after it each push out the one before:
    // spots 0 to 498 are skipped.
    EXPECT_EQ(queue.waiting(), QStringLiteral("spot 499"));
    EXPECT_EQ(queue.skipped(), 499);
    engine.finish();
    EXPECT_EQ(engine.said.last(), QStringLiteral("499 skipped. spot 499"));
    EXPECT_TRUE(queue.waiting().isEmpty());
}

} // namespace
