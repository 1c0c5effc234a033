// SPDX-License-Identifier: GPL-3.0-or-later
// The ADIF reader takes each QSO's call, band, mode class, DXCC number and
// whether it is confirmed, from the text and the XML form, and skips a
// damaged record without losing the ones around it.
#include "AdifReader.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Feeds ADIF text and XML to the reader and compares the QSOs it hands out, each turned into one
// line of words, together with the count of damaged records. The text cases are run twice, once in
// a single pass and once cut in two at each possible point, and both ways must agree. That pins
// down the contract for reading on: a pass tells how much it consumed, and the next one starts
// there. The XML tests go through a buffer in a single call and also cover errors in the markup.
QString modeWord(ModeClass mode)
{
    switch (mode) {
    case ModeClass::CW:
        return QStringLiteral("CW");
    case ModeClass::Phone:
        return QStringLiteral("phone");
    case ModeClass::Digital:
        return QStringLiteral("digital");
    case ModeClass::Other:
        // No default label, so the compiler can warn when a mode class is added and not worded
        // here.
        break;
    }
    return QStringLiteral("-");
}

// "Q9XYZ 20m CW", then " dxcc 123" and " confirmed" where they apply; a
// record without <EOR> at the end of the file ends in " (last)".
std::string shown(const LogQso& qso, bool complete = true)
{
    QString text =
        QStringLiteral("%1 %2 %3")
            .arg(QString::fromLatin1(qso.call), BandPlan::name(qso.band), modeWord(qso.mode));
    // Zero stands for no number known, so a record with DXCC 0 reads like one without the field.
    if (qso.dxcc != 0)
        text += QStringLiteral(" dxcc %1").arg(qso.dxcc);
    if (qso.confirmed)
        text += QStringLiteral(" confirmed");
    if (!complete)
        text += QStringLiteral(" (last)");
    return text.toStdString();
}

struct Read
{
    std::vector<std::string> qsos;
    qsizetype damaged = 0;
    // Compares the records in order as well as the damaged count, so a record lost or handed out
    // twice fails the test.
    friend bool operator==(const Read&, const Read&) = default;
};

// GoogleTest finds this by its name and uses it to print the records when a comparison fails.
void PrintTo(const Read& read, std::ostream* os)
{
    *os << "{";
    for (const std::string& q : read.qsos)
        *os << "\"" << q << "\" ";
    *os << "damaged " << read.damaged << "}";
}

Read readWhole(QByteArrayView text)
{
    Read read;
    const AdifReader::Pass pass =
        AdifReader::readAdi(text, true, true, [&read](LogQso&& q, bool complete) {
            read.qsos.push_back(shown(q, complete));
        });
    // The unfinished record at the end is counted apart from the others; here the file is over, so
    // both counts apply.
    read.damaged = pass.damaged + pass.tailDamaged;
    return read;
}

// Read in two passes, the first ending at `split`, as a file is read in
// pieces or read on after a logger added to it.
Read readSplit(QByteArrayView text, qsizetype split)
{
    Read read;
    const auto sink = [&read](LogQso&& q, bool complete) {
        read.qsos.push_back(shown(q, complete));
    };
    // Not the end of the file: a record still open at the split is left unconsumed for the second
    // pass.
    const AdifReader::Pass first = AdifReader::readAdi(text.first(split), true, false, sink);
    const AdifReader::Pass second =
        AdifReader::readAdi(text.sliced(first.consumed), first.consumed == 0, true, sink);
    // The first pass's tailDamaged is left out on purpose: that tail is read again by the second
    // pass and would be counted twice.
    read.damaged = first.damaged + second.damaged + second.tailDamaged;
    return read;
}

struct Case
{
    // Also becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // A letter from a to f after a hex escape would be read as part of it, which is why one
    // literal below is split before its "e".
    const char* text;
    // Damage is counted by record: one broken field spoils the whole record and counts once.
    Read expected;
};

// Many cases turn on the length in a tag. It may count bytes or characters: "Jörg" is accepted as
// 5 or 4. In the record beginning with CALL:25, the length ends right after Q1ABC, exactly before
// a good <EOR>, so only the <EOR> inside the value shows that it is wrong; the reader must give up
// that record and still find Q1ABC.
const Case cases[] = {
    {"headerOfTextUpToEoh",
     "Exported by a logger <with> brackets\n<ADIF_VER:5>3.1.4 <PROGRAMID:4>Test\n<EOH>\n"
     "<CALL:5>Q9XYZ <BAND:3>20m <MODE:2>CW <EOR>\n"
     "<CALL:5>Q1ABC <BAND:3>40M <MODE:3>SSB <EOR>\n",
     {{"Q9XYZ 20m CW", "Q1ABC 40m phone"}, 0}},
    {"noHeaderWhenTheFileBeginsWithATag",
     "<CALL:5>Q9XYZ<BAND:3>20m<MODE:3>FT8<EOR>",
     {{"Q9XYZ 20m digital"}, 0}},
    {"namesAndTagsInAnyCase",
     "<adif_ver:5>3.1.4<eoh>\n<call:5>q9xyz<Band:3>15m<mode:4>rtty<eor>\n",
     {{"Q9XYZ 15m digital"}, 0}},
    {"fieldTypeAfterTheLength",
     "<CALL:5:S>Q9XYZ <BAND:3:E>10m <MODE:2:E>CW <EOR>",
     {{"Q9XYZ 10m CW"}, 0}},
    {"utf8LengthInBytes", "<NAME:5>J\xC3\xB6rg<CALL:5>Q9XYZ<BAND:3>20m<EOR>", {{"Q9XYZ 20m -"}, 0}},
    {"utf8LengthInCharacters",
     "<NAME:4>J\xC3\xB6rg<CALL:5>Q9XYZ<BAND:3>20m<EOR>",
     {{"Q9XYZ 20m -"}, 0}},
    // Counted in bytes this comment ends before "<3", which is no tag.
    {"utf8LengthInCharactersWithABracketInside",
     "<COMMENT:8>Gr\xC3\xBC\xC3\x9F"
     "e <3<CALL:5>Q9XYZ<BAND:3>20m<EOR>",
     {{"Q9XYZ 20m -"}, 0}},
    {"freqGivesTheBandWhereNoBandIs",
     "<CALL:5>Q9XYZ<FREQ:9>14.025000<MODE:2>CW<EOR><CALL:5>Q1ABC<FREQ:5>7.074<BAND:3>40m<EOR>"
     "<CALL:5>Q7ZZZ<FREQ:5>99.99<EOR>",
     {{"Q9XYZ 20m CW", "Q1ABC 40m -", "Q7ZZZ other -"}, 0}},
    {"submodeAndModesOfEachClass",
     "<CALL:3>Q1A<MODE:3>SSB<SUBMODE:3>USB<EOR><CALL:3>Q1B<MODE:4>MFSK<SUBMODE:3>FT4<EOR>"
     "<CALL:3>Q1C<SUBMODE:3>LSB<EOR><CALL:3>Q1D<MODE:2>AM<EOR><CALL:3>Q1E<MODE:2>FM<EOR>"
     "<CALL:3>Q1F<MODE:3>PSK<SUBMODE:5>PSK31<EOR><CALL:3>Q1G<MODE:4>DIGI<EOR><CALL:3>Q1H<EOR>"
     "<CALL:3>Q1I<MODE:12>DIGITALVOICE<EOR>",
     {{"Q1A other phone", "Q1B other digital", "Q1C other phone", "Q1D other phone",
       "Q1E other phone", "Q1F other digital", "Q1G other digital", "Q1H other -",
       "Q1I other phone"},
      0}},
    {"confirmedByAnyOfTheThreeQslFields",
     "<CALL:3>Q1A<QSL_RCVD:1>Y<EOR><CALL:3>Q1B<LOTW_QSL_RCVD:1>V<EOR>"
     "<CALL:3>Q1C<EQSL_QSL_RCVD:1>y<EOR><CALL:3>Q1D<QSL_RCVD:1>N<LOTW_QSL_RCVD:1>R<EOR>"
     "<CALL:3>Q1E<QSL_SENT:1>Y<EOR>",
     {{"Q1A other - confirmed", "Q1B other - confirmed", "Q1C other - confirmed", "Q1D other -",
       "Q1E other -"},
      0}},
    {"dxccNumber",
     "<CALL:5>Q9XYZ<DXCC:3>230<EOR><CALL:5>Q1ABC<DXCC:1>0<EOR>",
     {{"Q9XYZ other - dxcc 230", "Q1ABC other -"}, 0}},
    {"lastRecordWithoutEorIsTaken",
     "<CALL:5>Q9XYZ<EOR>\n<CALL:5>Q1ABC<BAND:3>20m\n",
     {{"Q9XYZ other -", "Q1ABC 20m - (last)"}, 0}},
    {"recordCutOffAtTheEnd", "<CALL:5>Q9XYZ<EOR>\n<CALL:5>Q1ABC<BAND:3>20", {{"Q9XYZ other -"}, 1}},
    {"recordCutOffInsideATag", "<CALL:5>Q9XYZ<EOR>\n<CALL:5>Q1ABC<BAN", {{"Q9XYZ other -"}, 1}},
    {"recordCutOffBeforeTheNext",
     "<CALL:5>Q9XYZ<EOR>\n<CALL:5>Q1ABC<BAND:3>20m\n<CALL:5>Q7ZZZ<BAND:3>40m<EOR>",
     {{"Q9XYZ other -", "Q7ZZZ 40m -"}, 1}},
    {"lengthNotANumber", "<CALL:x>Q1ABC<EOR><CALL:5>Q9XYZ<EOR>", {{"Q9XYZ other -"}, 1}},
    {"lengthOfTooManyDigits",
     "<CALL:29999999999999999999>Q1ABC<EOR><CALL:5>Q9XYZ<EOR>",
     {{"Q9XYZ other -"}, 1}},
    {"lengthMissing", "<CALL:>Q1ABC<BAND:3>20m<EOR><CALL:5>Q9XYZ<EOR>", {{"Q9XYZ other -"}, 1}},
    {"lengthTooShortForAnyReading",
     "<CALL:5>Q9XYZ<NAME:2>JOHN<EOR><CALL:5>Q1ABC<EOR>",
     {{"Q1ABC other -"}, 1}},
    // A length running over the end of the record does not take the next.
    {"lengthSwallowingTheEor",
     "<BAND:3>20m<CALL:20>Q9XYZ <EOR>\n<CALL:5>Q1ABC<EOR><CALL:5>Q7ZZZ<EOR>",
     {{"Q1ABC other -", "Q7ZZZ other -"}, 1}},
    {"lengthRunningIntoTheNextRecord",
     "<CALL:25>Q9XYZ <EOR>\n<CALL:5>Q1ABC<EOR><CALL:5>Q7ZZZ<EOR>",
     {{"Q1ABC other -", "Q7ZZZ other -"}, 1}},
    // A length running over the end of the file spoils that record only.
    {"lengthOverrunningTheFileEnd",
     "<CALL:5>Q9XYZ<EOR>\n<CALL:5>Q1ABC<NAME:99999>Bob<EOR>\n<CALL:5>Q7ZZZ<EOR>"
     "<CALL:5>Q2AAA<EOR>",
     {{"Q9XYZ other -", "Q7ZZZ other -", "Q2AAA other -"}, 1}},
    {"brokenFieldBeforeTheCall",
     "<BAND:x>20m<CALL:5>Q9XYZ<EOR><CALL:5>Q1ABC<EOR>",
     {{"Q1ABC other -"}, 1}},
    {"recordWithoutCallIsDamaged", "<BAND:3>20m<EOR><CALL:5>Q1ABC<EOR>", {{"Q1ABC other -"}, 1}},
    {"unknownTagsAndTextBetweenFieldsPassedOver",
     "<CALL:5>Q9XYZ some text <APP_X_Y:2>ab <USERDEF1:3>xyz <FOO> <BAND:3>20m<EOR>",
     {{"Q9XYZ 20m -"}, 0}},
    {"byteOrderMarkAndHeaderAtTheStart",
     "\xEF\xBB\xBFHeader\n<EOH><CALL:5>Q9XYZ<EOR>",
     {{"Q9XYZ other -"}, 0}},
    {"emptyFieldFollowedByATag", "<CALL:5>Q9XYZ<STX:0><BAND:3>20m<EOR>", {{"Q9XYZ 20m -"}, 0}},
};

// Without this GoogleTest would print a case as raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// Holds no state; it only gives both tests below the same list of cases.
class AdiCases : public testing::TestWithParam<Case>
{
};

TEST_P(AdiCases, readWhole)
{
    EXPECT_EQ(readWhole(GetParam().text), GetParam().expected);
}

// Read in two pieces at every point, the same records come out.
TEST_P(AdiCases, readInTwoPiecesAtEveryPoint)
{
    const QByteArrayView text(GetParam().text);
    // Both ends are included, so either piece may be empty. Cuts also fall inside tags, lengths,
    // two-byte characters and the byte order mark.
    for (qsizetype split = 0; split <= text.size(); ++split)
        ASSERT_EQ(readSplit(text, split), GetParam().expected) << "split at " << split;
}

INSTANTIATE_TEST_SUITE_P(Adi, AdiCases, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(AdiPass, resumesAfterTheLastRecordEnded)
{
    const QByteArray text = "head<EOH><CALL:5>Q9XYZ<EOR>\n<CALL:5>Q1ABC<BAND:3>20m";
    std::vector<std::string> seen;
    const AdifReader::Pass pass = AdifReader::readAdi(
        text, true, false, [&seen](LogQso&& q, bool) { seen.push_back(shown(q)); });
    EXPECT_EQ(seen, std::vector<std::string>{"Q9XYZ other -"});
    // Consumed ends right behind <EOR>, before the line break, so whatever is added to the file
    // later is read together with the open record.
    EXPECT_EQ(text.first(pass.consumed), "head<EOH><CALL:5>Q9XYZ<EOR>");
    // Q1ABC is neither handed out nor counted as damaged: its end may still be written.
    EXPECT_EQ(pass.damaged, 0);
}

TEST(AdiFile, tlfExportIsRead)
{
    QFile file(QStringLiteral(T16_DATA "/tlf-1.4.1-qso.adi"));
    // Without the file there would be nothing to compare, so the test stops here.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Read read = readWhole(file.readAll());
    const Read expected{{"DL1ABC 40m CW", "G4XYZ 40m CW", "JA1ABC 30m CW", "DL1ABC 30m phone",
                         "K1ABC 30m phone", "PY2XYZ 30m digital", "VK2ABC 160m digital"},
                        0};
    EXPECT_EQ(read, expected);
}

Read readXml(const QByteArray& xml)
{
    QBuffer buffer;
    // Must come before open(): a QBuffer does not take new data while it is open.
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);
    Read read;
    const AdifReader::AdxResult result =
        AdifReader::readAdx(buffer, [&read](LogQso&& q, bool) { read.qsos.push_back(shown(q)); });
    read.damaged = result.damaged;
    return read;
}

TEST(Adx, fieldsOfRecordsAndUserFieldsPassedOver)
{
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<ADX>
  <HEADER><ADIF_VER>3.1.4</ADIF_VER><USERDEF FIELDID="1" TYPE="S">CALL</USERDEF></HEADER>
  <RECORDS>
    <RECORD><CALL>q9xyz</CALL><BAND>20M</BAND><MODE>CW</MODE><DXCC>230</DXCC>
      <LOTW_QSL_RCVD>Y</LOTW_QSL_RCVD><USERDEF FIELDNAME="CALL">Q1ZZZ</USERDEF>
      <APP PROGRAMID="X" FIELDNAME="CALL" TYPE="S">Q2ZZZ</APP></RECORD>
    <RECORD><CALL>Q1ABC</CALL><FREQ>7.010</FREQ><MODE>MFSK</MODE><SUBMODE>FT4</SUBMODE>
      <NAME>J&#246;rg &lt;3</NAME></RECORD>
    <RECORD><BAND>20m</BAND></RECORD>
  </RECORDS>
</ADX>
)";
    // The elements with FIELDNAME "CALL" must not replace the real call. Q1ABC has no BAND, so
    // 7.010 MHz gives 40m, and FT4 makes it digital. The third record has no call and is the one
    // damaged.
    const Read expected{{"Q9XYZ 20m CW dxcc 230 confirmed", "Q1ABC 40m digital"}, 1};
    EXPECT_EQ(readXml(xml), expected);
    // The first 40 bytes end with the "<" of the root element, so the XML declaration alone has to
    // be enough.
    EXPECT_TRUE(AdifReader::looksLikeAdx(xml.first(40)));
    EXPECT_TRUE(AdifReader::looksLikeAdx("\n<ADX><RECORDS>"));
    // Text files may begin with a tag too, and this one shares its first three characters with
    // <ADX>.
    EXPECT_FALSE(AdifReader::looksLikeAdx("<ADIF_VER:5>3.1.4<EOH>"));
    EXPECT_FALSE(AdifReader::looksLikeAdx("Made by a logger\n<EOH>"));
}

TEST(Adx, recordsBeforeAnXmlErrorAreKept)
{
    const QByteArray xml = "<ADX><RECORDS><RECORD><CALL>Q9XYZ</CALL></RECORD>"
                           "<RECORD><CALL>Q1ABC</CALL><BAND>20m</RECORD></RECORDS></ADX>";
    // Read here and not through readXml, which does not pass on the error text.
    QBuffer buffer;
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);
    std::vector<std::string> seen;
    const AdifReader::AdxResult result =
        AdifReader::readAdx(buffer, [&seen](LogQso&& q, bool) { seen.push_back(shown(q)); });
    EXPECT_EQ(seen, std::vector<std::string>{"Q9XYZ other -"});
    // BAND is never closed, so the error strikes inside the second record: it counts as damaged,
    // is not handed out, and the finished one before it stays.
    EXPECT_EQ(result.damaged, 1);
    EXPECT_FALSE(result.error.isEmpty());
}

} // namespace
