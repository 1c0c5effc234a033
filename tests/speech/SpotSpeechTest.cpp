// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpotSpeech.h"

#include <gtest/gtest.h>

namespace {

TEST(SpotSpeech, aSpotLineIsReadAsFrequencyCallAndComment)
{
    // MHz keep the decimals they need and no more: 7001.5 gives 7.0015 and 144300.0 gives 144.3. A
    // slash in a call is spoken as "stroke".
    struct Case
    {
        const char* line;
        const char* spoken;
    } cases[] = {
        {"DX de W3LPL:     14025.0  DL1ABC       CQ contest                     1234Z",
         "14.025, D L 1 A B C, CQ contest"},
        {"DX de K1TTT:      7001.5  ja1xyz       up 2                           0001Z",
         "7.0015, J A 1 X Y Z, up 2"},
        {"DX de G4ABC:    144300.0  PA3/ON4ZZZ                                  2359Z JO01",
         "144.3, P A 3 stroke O N 4 Z Z Z"},
        {"DX de F5XY:       1830.0  VK0EK        tnx 599  1234Z here too          1235Z",
         "1.83, V K 0 E K, tnx 599 1234Z here too"},
        {"DX de SP9X:        475  OH8X  no decimals", "0.475, O H 8 X, no decimals"},
        // Not a spot as the cluster sends it: the line is read as it stands.
        {"DX de W3LPL: nothing more", "DX de W3LPL: nothing more"},
        {"WWV de VE7CC <18>:   SFI=70, A=5, K=1", "WWV de VE7CC <18>: SFI=70, A=5, K=1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpotSpeech::spokenLine(QString::fromLatin1(c.line)),
                  QString::fromLatin1(c.spoken))
            << c.line;
}

TEST(SpotSpeech, plainFieldsFromAnyReaderAreSpokenTheSameWay)
{
    // The fields are frequency, call, comment and country; a run of blanks in the comment shrinks
    // to one.
    EXPECT_EQ(SpotSpeech::spoken({QStringLiteral("21074"), QStringLiteral("9a1a"),
                                  QStringLiteral("FT8  -10 dB"), QStringLiteral("Croatia")}),
              QStringLiteral("21.074, 9 A 1 A, FT8 -10 dB, Croatia"));
    // A frequency that is no number is spoken as it stands, and empty fields leave no comma
    // behind.
    EXPECT_EQ(SpotSpeech::spoken({QStringLiteral("n/a"), QStringLiteral("K1A"), {}, {}}),
              QStringLiteral("n/a, K 1 A"));
}

} // namespace
