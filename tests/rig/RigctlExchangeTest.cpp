// SPDX-License-Identifier: GPL-3.0-or-later
// The tuning exchange with rigctld, without a socket: what is sent, and how
// each answer is taken.
#include "RigctlExchange.h"

#include <gtest/gtest.h>

namespace {

using Step = TuneExchange::Step;

// Plays rigctld's side of a tuning exchange by handing byte strings to TuneExchange, and checks
// which rigctld mode a spot gets. Each exchange begins with start(), which gives the frequency
// command; received() then takes the answer bytes and returns a Step that says to wait, send the
// next command, finish or fail with a message.
TEST(TuneExchange, frequencyThenModeEachAnsweredByReportZero)
{
    TuneExchange exchange(14025000, "CW");
    EXPECT_EQ(exchange.start().bytes, "F 14025000\n");
    EXPECT_EQ(exchange.received("RP").kind, Step::Wait); // an answer in pieces
    // The earlier "RP" was kept, so the two pieces join to "RPRT 0" and are judged once the line
    // break arrives.
    const Step mode = exchange.received("RT 0\n");
    EXPECT_EQ(mode.kind, Step::Send);
    EXPECT_EQ(mode.bytes, "M CW 0\n");
    EXPECT_EQ(exchange.received("RPRT 0\n").kind, Step::Done);
}

TEST(TuneExchange, withoutAModeOnlyTheFrequencyIsSet)
{
    // This frequency in Hz is above 4294967295, so it would not survive being held in 32 bits.
    TuneExchange exchange(10368000000, {});
    EXPECT_EQ(exchange.start().bytes, "F 10368000000\n");
    EXPECT_EQ(exchange.received("RPRT 0\n").kind, Step::Done);
}

TEST(TuneExchange, errorAnswersStopTheExchangeAndSayWhich)
{
    struct Row
    {
        const char* answers;
        const char* inMessage;
    };
    // The second row accepts the frequency and refuses the mode, so the message has to quote the
    // mode command. Code -99 has no description and is reported by its number.
    const Row rows[] = {
        {"RPRT -11\n", "\"F 14025000\": not available on this radio (RPRT -11)"},
        {"RPRT 0\nRPRT -1\n", "\"M CW 0\": invalid parameter (RPRT -1)"},
        {"RPRT -99\n", "error -99 (RPRT -99)"},
    };
    for (const Row& r : rows) {
        TuneExchange exchange(14025000, "CW");
        exchange.start();
        Step step;
        QByteArray rest = r.answers;
        while (!rest.isEmpty() && step.kind != Step::Failed) {
            // Hands over one line at a time, its line break included: "RPRT 0\nRPRT -1\n" gives 7
            // bytes, then 8. Every row must end in a line break, or end would be 0 and the loop
            // would make no progress.
            const qsizetype end = rest.indexOf('\n') + 1;
            step = exchange.received(rest.left(end));
            rest.remove(0, end);
        }
        ASSERT_EQ(step.kind, Step::Failed) << r.answers;
        EXPECT_TRUE(step.message.contains(QLatin1String(r.inMessage)))
            << step.message.toStdString();
    }
}

TEST(TuneExchange, aFewLinesThatAreNoReportArePassedOverAFloodIsNoRigctld)
{
    TuneExchange exchange(7074000, "PKTUSB");
    exchange.start();
    EXPECT_EQ(exchange.received("7074000\nnoise\r\n").kind, Step::Wait);
    EXPECT_EQ(exchange.noiseSummary(),
              "2 lines that are no rigctld answer (the first: \"7074000\")");
    EXPECT_EQ(exchange.received("RPRT 0\r\n").bytes, "M PKTUSB 0\n");
    EXPECT_EQ(exchange.noiseSummary(), QString()); // counted per command

    // One line over the limit fails the exchange. The two lines passed over before the frequency
    // was accepted no longer count, so the message says 17 and quotes "noise" as the first.
    const Step flood =
        exchange.received(QByteArray("noise\n").repeated(TuneExchange::MaxNoiseLines + 1));
    ASSERT_EQ(flood.kind, Step::Failed);
    EXPECT_EQ(flood.message,
              "answered \"M PKTUSB 0\" with 17 lines that are no rigctld answer (the first: "
              "\"noise\").");
}

TEST(TuneExchange, floodWithoutLineBreakIsNoRigctld)
{
    TuneExchange exchange(7074000, "CW");
    exchange.start();
    // Without a line break there are no lines to count, so a separate limit of 4096 bytes stops
    // the exchange.
    const Step step = exchange.received(QByteArray(5000, 'x'));
    ASSERT_EQ(step.kind, Step::Failed);
    EXPECT_EQ(step.message, "answered \"F 7074000\" with more than 4096 bytes without a line "
                            "break, which is no rigctld answer.");
}

TEST(RigctlModes, spotModesBecomeRigctldModes)
{
    struct Row
    {
        Mode mode;
        double kHz;
        const char* rigMode;
    };
    // Frequencies here are in kHz, whereas TuneExchange takes Hz. SSB has no single dividing line
    // in these rows: 5403.5 gives USB although 7150, above it, gives LSB. Mode::Other gives an
    // empty mode, with which an exchange sets the frequency only.
    const Row rows[] = {
        {Mode::CW, 14025, "CW"},      {Mode::SSB, 3795, "LSB"},     {Mode::SSB, 7150, "LSB"},
        {Mode::SSB, 5403.5, "USB"},   {Mode::SSB, 14200, "USB"},    {Mode::FT8, 7074, "PKTUSB"},
        {Mode::FT4, 14080, "PKTUSB"}, {Mode::PSK, 14070, "PKTUSB"}, {Mode::RTTY, 14085, "RTTY"},
        {Mode::AM, 3885, "AM"},       {Mode::FM, 145500, "FM"},     {Mode::Other, 10368000, ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Rigctl::modeFor(r.mode, r.kHz), r.rigMode) << r.kHz;
}

} // namespace
