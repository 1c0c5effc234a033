// SPDX-License-Identifier: GPL-3.0-or-later
// The receive sequence byte by byte: the order of byte-available and data
// events, sharing of bytes between receivers, trigger limits, and delivery
// while a handler is still running.
#include "ReceiveSequence.h"
#include "ApdErrors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Feeds bytes to a ReceiveSequence with append and process, and compares the byte-available and
// data events that come out. A matched trigger cuts the stream: undelivered bytes before the
// matched text go out first, then the data event, and the matched bytes follow with what comes
// after them. Capture records this as the line capture sees it, while tests of limits, read errors
// and shared reading use a bare sequence. The last tests have handlers that feed, throw, clear or
// remove a receiver in the middle of a delivery.
const QByteArray CR("\r");

// Plays the capture: reads every byte of each byte-available event into a
// line buffer and records the events.
struct Capture
{
    ReceiveSequence seq;
    std::vector<std::string> events; // "avail:<bytes>" or "data:<handle>"
    QByteArray lineBuffer;
    std::vector<QByteArray> linesAtDataEvents;

    // The handlers hold this, so they stay bound to the object constructed here; a copy's handlers
    // would still write into the first one.
    Capture()
    {
        seq.setAvailHandler([this](std::uint16_t count) {
            QByteArray got;
            // Reads exactly the announced count, so this receiver leaves nothing over for the next
            // event.
            for (int i = 0; i < count; ++i)
                got.append(seq.getChar());
            lineBuffer.append(got);
            events.push_back("avail:" + got.toStdString());
        });
        seq.setDataHandler([this](std::uint16_t handle) {
            events.push_back("data:" + std::to_string(handle));
            // The buffer is saved before it is cleared, so a line is whatever came since the
            // previous data event. For AB CR LF CD CR LF the saved lines are "AB" and "\r\nCD",
            // and the final "\r\n" stays in the buffer.
            linesAtDataEvents.push_back(lineBuffer);
            lineBuffer.clear();
        });
    }

    // May also be called from inside a handler; process then returns without delivering, and the
    // outer call hands the bytes out later.
    void feed(const QByteArray& bytes)
    {
        seq.append(bytes);
        seq.process();
    }

    // The events with adjacent byte-available events merged: what does not
    // depend on how the bytes were split into reads.
    std::vector<std::string> merged() const
    {
        std::vector<std::string> out;
        for (const std::string& e : events) {
            // The prefix "avail:" is six characters long, hence substr(6) below: "avail:A"
            // followed by "avail:B" becomes "avail:AB". A data event in between stops the merging.
            if (e.starts_with("avail:") && !out.empty() && out.back().starts_with("avail:"))
                out.back() += e.substr(6);
            else
                out.push_back(e);
        }
        return out;
    }
};

struct SplitCase
{
    const char* name;
    std::vector<QByteArray> pieces;
};

class LinesInPieces : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(LinesInPieces, giveTheSameLinesAtEveryDataEvent)
{
    Capture c;
    const std::uint16_t h = c.seq.addTrigger(CR, true);
    for (const QByteArray& piece : GetParam().pieces)
        c.feed(piece);

    const std::string d = "data:" + std::to_string(h);
    EXPECT_EQ(c.merged(),
              (std::vector<std::string>{"avail:AB", d, "avail:\r\nCD", d, "avail:\r\n"}));
    EXPECT_EQ(c.linesAtDataEvents, (std::vector<QByteArray>{"AB", "\r\nCD"}));
    EXPECT_EQ(c.lineBuffer, QByteArray("\r\n"));
    EXPECT_EQ(c.seq.storedBytes(), 0);
}

// The splits put the CR in different places: inside a piece, alone as a piece, and as the last
// byte of a piece with its LF opening the next.
INSTANTIATE_TEST_SUITE_P(Splits, LinesInPieces,
                         ::testing::Values(SplitCase{"onePiece", {"AB\r\nCD\r\n"}},
                                           SplitCase{"threePieces", {"A", "B\r\n", "CD\r\n"}},
                                           SplitCase{"byteByByte",
                                                     {"A", "B", "\r", "\n", "C", "D", "\r", "\n"}},
                                           SplitCase{"cutAfterCr", {"AB\r", "\nCD\r", "\n"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReceiveSequence, onePieceGivesTheEventsInOrder)
{
    Capture c;
    c.seq.addTrigger(CR, true);
    c.feed("AB\r\nCD\r\n");
    EXPECT_EQ(c.events, (std::vector<std::string>{"avail:AB", "data:1", "avail:\r\nCD", "data:1",
                                                  "avail:\r\n"}));
}

TEST(ReceiveSequence, crThatIsFirstUndeliveredByteRaisesOnlyItsDataEvent)
{
    Capture c;
    c.seq.addTrigger(CR, true);
    c.feed("AB");
    c.events.clear();
    c.feed("\r");
    // "AB" is already delivered, so nothing stands before the CR and no empty byte-available event
    // may precede the data event.
    EXPECT_EQ(c.events, (std::vector<std::string>{"data:1", "avail:\r"}));
}

TEST(ReceiveSequence, triggersMatchingAtOneByteRaiseDataEventsInArmingOrder)
{
    Capture c;
    const auto ok = c.seq.addTrigger("OK\r", false);
    const auto cr = c.seq.addTrigger(CR, true);
    // Both triggers complete at the CR. The cut lies before "OK\r", the longer match, so "say "
    // goes out first; the CR trigger alone would have let "say OK" out.
    c.feed("say OK\rmore");
    // The bytes before the longer matched text go out first.
    EXPECT_EQ(c.events, (std::vector<std::string>{"avail:say ", "data:" + std::to_string(ok),
                                                  "data:" + std::to_string(cr), "avail:OK\rmore"}));
}

TEST(ReceiveSequence, ignoreCaseTriggerMatchesEitherCaseAndOthersDoNot)
{
    Capture c;
    // The second argument asks for matching without regard to case; the trigger below passes false
    // and so needs the exact letters.
    const auto any = c.seq.addTrigger("dx de", true);
    const auto exact = c.seq.addTrigger("dx", false);
    c.feed("DX DE dX De");
    // The first match starts at the first byte, so its data event leads. The second starts at
    // offset 6, so "DX DE " goes out before it. Neither "DX" nor "dX" fires the exact trigger.
    EXPECT_EQ(c.events, (std::vector<std::string>{"data:" + std::to_string(any), "avail:DX DE ",
                                                  "data:" + std::to_string(any), "avail:dX De"}));
    c.events.clear();
    // These letters also begin the longer trigger, but that one stays incomplete, so only the
    // exact trigger fires.
    c.feed("dx");
    EXPECT_EQ(c.events, (std::vector<std::string>{"data:" + std::to_string(exact), "avail:dx"}));
}

TEST(ReceiveSequence, triggerTextSpreadOverPiecesMatchesOnce)
{
    Capture c;
    c.seq.addTrigger("DX de", false);
    c.feed("xxDX");
    c.feed(" d");
    c.feed("e Q1ABC");
    // Bytes of an unfinished match are not held back: "DX d" is already out when the final "e"
    // completes the text, so only that "e" follows the data event.
    EXPECT_EQ(c.merged(), (std::vector<std::string>{"avail:xxDX d", "data:1", "avail:e Q1ABC"}));
}

TEST(ReceiveSequence, triggerLimits)
{
    ReceiveSequence seq;
    // 21 bytes is the longest trigger accepted, so 22 is the first length refused.
    EXPECT_THROW(seq.addTrigger(QByteArray(22, 'x'), false), ETriggerTooLong);
    std::vector<std::uint16_t> handles;
    handles.push_back(seq.addTrigger(QByteArray(21, 'x'), false));
    // Starts at 1 because the 21-byte trigger already takes one place: 1 + 19 = 20. Equal texts
    // are accepted repeatedly, each with a handle of its own.
    for (int i = 1; i < 20; ++i)
        handles.push_back(seq.addTrigger(CR, true));
    EXPECT_EQ(seq.triggerCount(), 20);
    EXPECT_THROW(seq.addTrigger(CR, true), ENoMoreTriggers);
    EXPECT_EQ(seq.triggerCount(), 20);
    std::sort(handles.begin(), handles.end());
    // unique only finds neighbouring duplicates, hence the sort before it; getting end back means
    // that no handle occurs twice.
    EXPECT_EQ(std::unique(handles.begin(), handles.end()), handles.end());
}

TEST(ReceiveSequence, getCharOutsideAnEventOrPastItsBytesFails)
{
    ReceiveSequence seq;
    EXPECT_THROW(seq.getChar(), EBufferIsEmpty);
    bool threwPastEnd = false;
    QByteArray got;
    seq.setAvailHandler([&](std::uint16_t count) {
        for (int i = 0; i < count; ++i)
            got.append(seq.getChar());
        // Caught within the handler, because the point is a read past the announced count while
        // the event is still running.
        try {
            seq.getChar();
        } catch (const EBufferIsEmpty&) {
            threwPastEnd = true;
        }
    });
    seq.append("abc");
    seq.process();
    EXPECT_EQ(got, QByteArray("abc"));
    EXPECT_TRUE(threwPastEnd);
    // Once the event is over, reading fails again, just as it did before the first one.
    EXPECT_THROW(seq.getChar(), EBufferIsEmpty);
}

struct SharingCase
{
    const char* name;
    int firstReads;
    int secondReads;
    QByteArray nextEventStartsWith; // after "more" is received
};

class Sharing : public ::testing::TestWithParam<SharingCase>
{
};

TEST_P(Sharing, everyReceiverReadsFromTheFirstByteAndTheMostReadIsDropped)
{
    const SharingCase& p = GetParam();
    ReceiveSequence seq;
    std::vector<QByteArray> first, second;
    int round = 0;
    // Builds one handler per receiver, each with its own log and read limit. The round counter is
    // shared by reference, so raising it changes both handlers at once.
    const auto reader = [&seq, &round](std::vector<QByteArray>& log, int reads) {
        return [&seq, &round, &log, reads](std::uint16_t count) {
            QByteArray got;
            // Only the first round is limited, and min keeps the limit within the announced count;
            // later rounds read everything, which reveals what was kept.
            const int n = round == 0 ? std::min<int>(reads, count) : count;
            for (int i = 0; i < n; ++i)
                got.append(seq.getChar());
            log.push_back(got);
        };
    };
    seq.setAvailHandler(reader(first, p.firstReads));
    seq.addAvailReceiver(reader(second, p.secondReads));

    seq.append("12345");
    seq.process();
    ++round;
    seq.append("more");
    seq.process();

    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(first[0], QByteArray("12345").left(p.firstReads));
    EXPECT_EQ(second[0], QByteArray("12345").left(p.secondReads));
    // The furthest reader decides what is dropped. In bothReadPart the receivers read "1" and
    // "123", so three bytes go and both next see "45more", although the first never read "23".
    EXPECT_EQ(first[1], p.nextEventStartsWith + "more");
    EXPECT_EQ(second[1], first[1]);
}

INSTANTIATE_TEST_SUITE_P(Receivers, Sharing,
                         ::testing::Values(SharingCase{"firstReadsNothing", 0, 5, ""},
                                           SharingCase{"secondReadsNothing", 5, 0, ""},
                                           SharingCase{"bothReadPart", 1, 3, "45"},
                                           SharingCase{"nobodyReads", 0, 0, "12345"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReceiveSequence, bytesAreDroppedWhenThereIsNoReceiver)
{
    ReceiveSequence seq;
    std::vector<std::uint16_t> data;
    seq.setDataHandler([&](std::uint16_t h) { data.push_back(h); });
    const auto h = seq.addTrigger(CR, true);
    seq.append("line\rtail");
    seq.process();
    // Triggers are matched and reported even with nobody to take the bytes.
    EXPECT_EQ(data, std::vector<std::uint16_t>{h});
    EXPECT_EQ(seq.storedBytes(), 0);
}

TEST(ReceiveSequence, bytesArrivingWhileAHandlerRunsWaitAndKeepTheirOrder)
{
    Capture c;
    c.seq.addTrigger(CR, true);
    bool nested = false;
    std::size_t eventsBeforeNested = 0;
    std::size_t eventsAfterNested = 0;
    // Replaces the data handler set by Capture but keeps its byte-available handler, so lineBuffer
    // is still filled.
    c.seq.setDataHandler([&](std::uint16_t h) {
        c.events.push_back("data:" + std::to_string(h));
        c.linesAtDataEvents.push_back(c.lineBuffer);
        c.lineBuffer.clear();
        // Without this guard the CRs fed below would raise data events that feed again, without
        // end.
        if (!nested) {
            nested = true;
            // A message box's own event loop lets more bytes in.
            eventsBeforeNested = c.events.size();
            c.feed("CD\rEF");
            c.feed("\r");
            eventsAfterNested = c.events.size();
        }
    });
    c.feed("AB\r");
    EXPECT_EQ(eventsAfterNested, eventsBeforeNested);
    // The nested bytes follow the CR that was still waiting: "\rCD" ends at the second CR and
    // "\rEF" at the third, which is itself delivered last and stays in lineBuffer.
    EXPECT_EQ(c.linesAtDataEvents, (std::vector<QByteArray>{"AB", "\rCD", "\rEF"}));
    EXPECT_EQ(c.lineBuffer, CR);
}

TEST(ReceiveSequence, exceptionInAHandlerIsReportedAndDeliveryGoesOn)
{
    Capture c;
    c.seq.addTrigger(CR, true);
    std::vector<std::string> reported;
    c.seq.setErrorHandler([&](const std::exception& e) { reported.push_back(e.what()); });
    QByteArray second;
    c.seq.addAvailReceiver([&](std::uint16_t count) {
        for (int i = 0; i < count; ++i)
            second.append(c.seq.getChar());
    });
    bool thrown = false;
    c.seq.setDataHandler([&](std::uint16_t) {
        c.events.push_back("data");
        // Throws only the first time, so the second data event shows that the handler is still
        // called after its failure.
        if (!thrown) {
            thrown = true;
            throw std::runtime_error("Unable to insert a line");
        }
    });
    c.feed("AB\rCD\rEF");
    EXPECT_EQ(reported, std::vector<std::string>{"Unable to insert a line"});
    EXPECT_EQ(c.events,
              (std::vector<std::string>{"avail:AB", "data", "avail:\rCD", "data", "avail:\rEF"}));
    // The other receiver misses no byte, although the exception came between two of its events.
    EXPECT_EQ(second, QByteArray("AB\rCD\rEF"));
}

TEST(ReceiveSequence, clearInAHandlerStopsDelivery)
{
    Capture c;
    c.seq.addTrigger(CR, true);
    c.seq.setDataHandler([&](std::uint16_t) {
        c.events.push_back("data");
        // Drops everything undelivered, including the CR that raised this event, so neither "\rCD"
        // nor "\rEF" comes out.
        c.seq.clear(); // the port closes
    });
    c.feed("AB\rCD\rEF");
    EXPECT_EQ(c.events, (std::vector<std::string>{"avail:AB", "data"}));
    EXPECT_EQ(c.seq.storedBytes(), 0);
    EXPECT_THROW(c.seq.getChar(), EBufferIsEmpty);

    // After the next opening the trigger is in force from a fresh start.
    c.events.clear();
    c.seq.setDataHandler([&](std::uint16_t) { c.events.push_back("data"); });
    // The trigger is not added again: clear drops bytes but leaves triggers armed.
    c.feed("GH\r");
    EXPECT_EQ(c.events, (std::vector<std::string>{"avail:GH", "data", "avail:\r"}));
}

TEST(ReceiveSequence, receiverRemovedDuringDeliveryIsNotCalled)
{
    ReceiveSequence seq;
    int secondCalls = 0;
    int secondId = 0;
    // secondId is captured by reference because it gets its value only on the next line, before
    // any delivery runs.
    seq.setAvailHandler([&](std::uint16_t) { seq.removeAvailReceiver(secondId); });
    secondId = seq.addAvailReceiver([&](std::uint16_t) { ++secondCalls; });
    seq.append("x");
    seq.process();
    EXPECT_EQ(secondCalls, 0);
}

} // namespace
