// SPDX-License-Identifier: GPL-3.0-or-later
#include "TelnetCodec.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using namespace Telnet;

// Builds a byte string from plain numbers. It takes ints because 255 in a braced list of signed
// chars would be a narrowing error; the cast keeps the low eight bits.
QByteArray b(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (const int c : bytes)
        out.append(char(c));
    return out;
}

struct DecodeCase
{
    const char* name;
    QByteArray received;
    QByteArray text;
    // What the decoder wants sent back to the node, in order; empty where it must stay silent.
    QByteArray replies;
};

class TelnetDecode : public ::testing::TestWithParam<DecodeCase>
{
};

// Every case is also fed split at every position: a command cut in two by
// the network gives the same text and the same answers.
TEST_P(TelnetDecode, givesTextAndAnswersWhereverTheStreamIsSplit)
{
    const DecodeCase& c = GetParam();
    // Both ends are included, so the first and last rounds feed the whole stream in one call and
    // nothing in the other. A fresh decoder each time keeps one cut from affecting the next.
    for (qsizetype cut = 0; cut <= c.received.size(); ++cut) {
        Decoder decoder;
        QByteArray text = decoder.decode(c.received.left(cut));
        text += decoder.decode(c.received.mid(cut));
        EXPECT_EQ(text, c.text) << "cut at " << cut;
        // Asked for once, after both parts, so the answers match wherever the cut fell.
        EXPECT_EQ(decoder.takeReplies(), c.replies) << "cut at " << cut;
    }
}

// In these streams 255 opens a command, 251 to 254 are WILL, WONT, DO and DONT, and 250 and 240
// enclose a sub-negotiation. An offer of echo, 255 251 1, is thus accepted with 255 253 1, while a
// request that this side echo, 255 253 1, is refused with 255 252 1. In the long cases the option
// byte 24 counts too: with MostSubBytes - 3 fillers and the closing pair it makes exactly
// MostSubBytes, and with MostSubBytes - 1 fillers the limit is reached with no end, so the text
// after it comes through.
INSTANTIATE_TEST_SUITE_P(
    Streams, TelnetDecode,
    ::testing::Values(
        DecodeCase{"plainText", "DX de Q1ABC: 14025.0\r\n", "DX de Q1ABC: 14025.0\r\n", {}},
        DecodeCase{"doubledIacIsOneByte", b({'a', 255, 255, 'b'}), b({'a', 255, 'b'}), {}},
        DecodeCase{"crNulIsCr", QByteArray("one\r\0two\r\n", 10), "one\rtwo\r\n", {}},
        DecodeCase{"nulNotAfterCrStays", QByteArray("a\0b", 3), QByteArray("a\0b", 3), {}},
        DecodeCase{"crNulNulKeepsSecondNul", QByteArray("\r\0\0", 3), QByteArray("\r\0", 2), {}},
        DecodeCase{"commandInsideALineDoesNotSplitIt",
                   b({'D', 'X', 255, 241, ' ', 'd', 'e', 255, 249, '\r'}),
                   "DX de\r",
                   {}},
        DecodeCase{"subNegotiationDroppedWhole",
                   b({'a', 255, 250, 24, 1, 255, 255, 'x', '\r', 255, 240, 'b'}),
                   "ab",
                   {}},
        DecodeCase{"nodeEchoAndSgaAccepted",
                   b({255, 251, 1, 255, 251, 3}),
                   {},
                   b({255, 253, 1, 255, 253, 3})},
        DecodeCase{"doSgaAccepted", b({255, 253, 3}), {}, b({255, 251, 3})},
        DecodeCase{"otherOptionsRefused",
                   b({255, 253, 31, 255, 253, 24, 255, 251, 5, 255, 253, 1}),
                   {},
                   b({255, 252, 31, 255, 252, 24, 255, 254, 5, 255, 252, 1})},
        DecodeCase{
            "repeatedRequestAnsweredOnce",
            b({255, 251, 1, 255, 251, 1, 255, 253, 24, 255, 253, 24, 255, 251, 9, 255, 251, 9}),
            {},
            b({255, 253, 1, 255, 252, 24, 255, 254, 9})},
        DecodeCase{
            "refusalOfWhatIsOffIsNotAnswered", b({255, 252, 1, 255, 254, 3, 255, 254, 24}), {}, {}},
        DecodeCase{"withdrawnOptionAcknowledged",
                   b({255, 251, 1, 255, 252, 1}),
                   {},
                   b({255, 253, 1, 255, 254, 1})},
        DecodeCase{"crThenCommandThenNul", QByteArray("\r\xff\xf1\0x", 5), "\rx", {}},
        // A sub-negotiation as long as one may be is dropped whole; one that
        // never ends is given up after that many bytes.
        DecodeCase{"longestSubNegotiationDroppedWhole",
                   b({255, 250, 24}) + QByteArray(Decoder::MostSubBytes - 3, 'z') + b({255, 240}) +
                       "DX de\r\n",
                   "DX de\r\n",
                   {}},
        DecodeCase{"unendingSubNegotiationGivenUp",
                   b({255, 250, 24}) + QByteArray(Decoder::MostSubBytes - 1, 'z') + "DX de\r\n" +
                       b({255, 240, 255, 251, 1}),
                   "DX de\r\n", b({255, 253, 1})},
        DecodeCase{"unendingSubNegotiationEndingInIacGivenUp",
                   b({255, 250, 24}) + QByteArray(Decoder::MostSubBytes - 2, 'z') + b({255, 255}) +
                       "DX de\r\n",
                   "DX de\r\n",
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TelnetDecoder, echoAgreementFollowsTheNodeAndResetForgetsIt)
{
    Decoder decoder;
    EXPECT_FALSE(decoder.nodeEchoes());
    decoder.decode(b({255, 251, 1}));
    EXPECT_TRUE(decoder.nodeEchoes());
    // Collects the answer to the first offer, so the last check sees only the answer to the
    // second.
    decoder.takeReplies();
    decoder.reset();
    EXPECT_FALSE(decoder.nodeEchoes());
    // A new connection answers the same offer again.
    decoder.decode(b({255, 251, 1}));
    // Had the agreement outlived the reset, the offer would count as a repeat and get no answer.
    EXPECT_EQ(decoder.takeReplies(), b({255, 253, 1}));
}

// A connection ending inside a command or a sub-negotiation leaves nothing
// for the next one.
TEST(TelnetDecoder, resetEndsAnUnfinishedCommand)
{
    // Each stops the decoder in a different state: after a lone 255, inside a sub-negotiation, at
    // a 255 within one, at a WILL still lacking its option, and after a CR that may be followed by
    // NUL.
    const QByteArray unfinished[] = {b({255}), b({255, 250, 24, 1}), b({255, 250, 24, 255}),
                                     b({255, 251}), b({'\r'})};
    for (const QByteArray& before : unfinished) {
        Decoder decoder;
        decoder.decode("Q9X" + before);
        decoder.reset();
        // The leading NUL shows up what was left over: a pending CR would swallow it, a pending
        // command would take it as its next byte, and an open sub-negotiation would drop the text
        // as well. The length is given because the literal would otherwise end at that NUL.
        EXPECT_EQ(decoder.decode(QByteArray("\0HALFDX\r\n", 9)), QByteArray("\0HALFDX\r\n", 9))
            << before.toHex().constData();
    }
}

TEST(TelnetEscape, typedFfIsDoubledAndNothingElseChanges)
{
    // A 255 is doubled in the middle and at the end alike, so the node reads it as data and not as
    // the start of a command. The CR gets no NUL added, and the control bytes 19 and 17 pass as
    // typed.
    EXPECT_EQ(escapeTyped(b({'a', 255, '\r', 19, 17, 255})),
              b({'a', 255, 255, '\r', 19, 17, 255, 255}));
    EXPECT_EQ(escapeTyped("sh/dx\r"), "sh/dx\r");
}

} // namespace
