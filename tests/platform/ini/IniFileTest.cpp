// SPDX-License-Identifier: GPL-3.0-or-later
#include "IniFile.h"
#include "IniWriteError.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace {

// Checks TIniFile against a real file in a folder of its own. given() puts the starting bytes
// there, ini() makes the object under test, and onDisk() fetches the raw bytes without going
// through TIniFile, so that reading and writing are each held to literal file contents rather than
// only to each other. The suites with a table derive from this fixture and run one body for each
// row.
class IniFileTest : public ::testing::Test
{
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so no test works on an empty
    // folder path.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path() const { return dir.filePath("Tarvik16.ini"); }
    // The second argument is the name that a failed write gives in "Unable to write to
    // Tarvik16.ini". Each call makes a new object, so a test that has to see its own earlier
    // writes through the same object keeps one in f.
    TIniFile ini() const { return TIniFile(path(), "Tarvik16.ini"); }
    void given(const QByteArray& bytes) { putFile(path(), bytes); }
    QByteArray onDisk() const { return fileBytes(path()); }

    // Deleted with all its contents when the fixture goes; each test has a new fixture and so
    // starts without a settings file.
    QTemporaryDir dir;
};

TEST_F(IniFileTest, missingFileGivesDefaultsAndReadingCreatesNothing)
{
    const TIniFile f = ini();
    EXPECT_EQ(f.ReadInteger("Communications", "Baud", 9600), 9600);
    EXPECT_EQ(f.ReadString("User Options", "User Trigger String", "Q9XQZ de"), "Q9XQZ de");
    EXPECT_TRUE(f.ReadSectionValues("Communications").isEmpty());
    // Checked last, so that it covers the constructor as well as all three reads.
    EXPECT_FALSE(QFileInfo::exists(path()));
}

// The order of the writes is the order in the file: a new key goes under the last one of its
// section, a new section to the end. The blank line comes only between sections, so there is none
// at the top.
TEST_F(IniFileTest, savingEveryEntryIntoNoFileWritesThisFile)
{
    TIniFile f = ini();
    f.WriteInteger("Communications", "Baud", 9600);
    f.WriteInteger("Communications", "Port", 1);
    f.WriteInteger("Communications", "DataBits", 8);
    f.WriteInteger("Communications", "Parity", 0);
    f.WriteInteger("Communications", "StopBits", 1);
    f.WriteInteger("Communications", "SW Flow Options", 3);
    f.WriteInteger("Screen", "Height", 547);
    f.WriteInteger("Screen", "Width", 750);
    f.WriteInteger("Screen", "Top", -4);
    f.WriteInteger("Screen", "Left", 50);
    f.WriteString("User Options", "User Trigger String", "Q9XQZ de");

    EXPECT_EQ(onDisk(), "[Communications]\n"
                        "Baud=9600\n"
                        "Port=1\n"
                        "DataBits=8\n"
                        "Parity=0\n"
                        "StopBits=1\n"
                        "SW Flow Options=3\n"
                        "\n"
                        "[Screen]\n"
                        "Height=547\n"
                        "Width=750\n"
                        "Top=-4\n"
                        "Left=50\n"
                        "\n"
                        "[User Options]\n"
                        "User Trigger String=Q9XQZ de\n");
}

TEST_F(IniFileTest, firstWriteMakesTheMissingFolder)
{
    // Two levels are missing here, config and deeper, so making just the last folder would not be
    // enough.
    const QString nested = dir.filePath("config/deeper/Tarvik16.ini");
    TIniFile f(nested, "Tarvik16.ini");
    f.WriteInteger("Screen", "Top", 50);
    EXPECT_EQ(fileBytes(nested), "[Screen]\nTop=50\n");
}

TEST_F(IniFileTest, integersComeBackAsWritten)
{
    const std::int32_t values[] = {0,
                                   1,
                                   -1,
                                   19200,
                                   -20,
                                   32767,
                                   -32768,
                                   std::numeric_limits<std::int32_t>::max(),
                                   std::numeric_limits<std::int32_t>::min()};
    TIniFile f = ini();
    for (std::int32_t v : values) {
        f.WriteInteger("Screen", "Left", v);
        // The default is none of the values in the table, so a read that fails cannot pass for a
        // good one.
        EXPECT_EQ(f.ReadInteger("Screen", "Left", 12345), v);
        // The same key is written on each round, so the file must stay at one entry however many
        // values went before.
        EXPECT_EQ(onDisk(), "[Screen]\nLeft=" + QByteArray::number(v) + "\n");
    }
}

TEST_F(IniFileTest, textsComeBackAsWritten)
{
    // Texts that a plain "key=value" line could spoil: outer blanks, quotes in pairs and alone,
    // and an opening semicolon or bracket. The text with the NUL needs its length (3 + 1 + 6 =
    // 10), or it would end at "nul". No text here holds a line feed, because a write cuts the text
    // there.
    const QByteArray values[] = {
        "Q9XQZ de",
        "",
        "a=b",
        "; not a comment",
        "[not a section]",
        "\xe9\xff\x01\x7f",
        QByteArray("nul\0inside", 10),
        " leading blank",
        "trailing blank\t",
        "\"quoted\"",
        "'single'",
        "\"\"",
        "\"",
        "'mixed\"",
    };
    TIniFile f = ini();
    for (const QByteArray& v : values) {
        f.WriteString("User Options", "User Trigger String", v);
        // The default differs from every value, the empty one included, so an empty text that got
        // lost would show up as "default".
        EXPECT_EQ(f.ReadString("User Options", "User Trigger String", "default"), v)
            << v.toStdString();
    }
}

TEST_F(IniFileTest, textThatReadingWouldStripIsWrittenInQuotes)
{
    TIniFile f = ini();
    // Reading trims outer blanks and takes off one matching pair of quotes. " x " would come back
    // as "x" and 'y' as y, so both get a pair of double quotes for the read to remove. The blank
    // inside "plain text" is not at risk, and that text stays bare.
    f.WriteString("S", "A", " x ");
    f.WriteString("S", "B", "'y'");
    f.WriteString("S", "C", "plain text");
    EXPECT_EQ(onDisk(), "[S]\nA=\" x \"\nB=\"'y'\"\nC=plain text\n");
}

TEST_F(IniFileTest, lineBreakEndsAWrittenTextAndALoneCrStays)
{
    TIniFile f = ini();
    // Only "first" is stored: the CR goes with its LF, and "Baud=1" does not become an entry of
    // its own. A CR with no LF after it is kept. At the end of a text it would run together with
    // the line's own LF into a CR LF, which is why M is put in quotes.
    f.WriteString("S", "K", "first\r\nBaud=1");
    f.WriteString("S", "L", "one\rtwo");
    f.WriteString("S", "M", "ends in CR\r");
    f.WriteString("S", "N", "lf\nonly");
    EXPECT_EQ(onDisk(), "[S]\nK=first\nL=one\rtwo\nM=\"ends in CR\r\"\nN=lf\n");
    EXPECT_EQ(f.ReadString("S", "L", "-"), "one\rtwo");
    EXPECT_EQ(f.ReadString("S", "M", "-"), "ends in CR\r");
}

// Writing back what a read gave leaves the entry's bytes in the file: a
// text the read cut to 255 characters, a lone CR, a number spelt its own way.
struct WriteBackCase
{
    const char* what;
    QByteArray stored; // the entry's line, without its end
    // True sends the first round through ReadInteger and WriteInteger, false through the string
    // calls.
    bool integer;
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace as the
// struct. Without it a failure would show the struct's raw bytes instead of the label.
void PrintTo(const WriteBackCase& c, std::ostream* os)
{
    *os << c.what;
}

class IniWriteBackTest : public IniFileTest, public ::testing::WithParamInterface<WriteBackCase>
{
};

TEST_P(IniWriteBackTest, keepsTheBytesOfWhatWasRead)
{
    // The comment above, the entry below and the CR LF ends are there so that a change anywhere
    // else in the file shows too.
    const QByteArray file = "; mine\r\n[S]\r\n" + GetParam().stored + "\r\nAfter=1\r\n";
    given(file);
    TIniFile f = ini();
    if (GetParam().integer)
        f.WriteInteger("S", "K", f.ReadInteger("S", "K", -1));
    else
        f.WriteString("S", "K", f.ReadString("S", "K", ""));
    // The second round does the same within an Update, and there the number cases go through the
    // string calls as well. The write to After repeats the value it already has.
    f.Update([](TIniFile& held) {
        held.WriteString("S", "K", held.ReadString("S", "K", ""));
        held.WriteInteger("S", "After", 1);
    });
    // One comparison is enough for both rounds, since bytes changed in the first would not come
    // back in the second.
    EXPECT_EQ(onDisk(), file);
}

// 256 is the shortest length that a read cuts. The quoted text has 2 blanks and 300 letters inside
// its quotes, so the read gives 255 of 302 characters and the write must still leave all 302.
// "09600" reads as 9600 and "+5" as 5; spelling those numbers afresh would lose the zero and the
// sign.
const WriteBackCase writeBackCases[] = {
    {"long text", "K=" + QByteArray(20000, 'c'), false},
    {"text of 256", "K=" + QByteArray(256, 'c'), false},
    {"long quoted text", "K=\"  " + QByteArray(300, 'q') + "\"", false},
    {"long URL", "K=telnet://" + QByteArray(300, 'h') + ".example.net:7300", false},
    {"lone CR inside", "K=a\rb", false},
    {"lone CR at the end", "K=a\r", false},
    {"number with a leading zero", "K=09600", true},
    {"number with a sign", "K=+5", true},
};

// The labels contain blanks, which test names may not, so the cases are numbered and the label
// comes from PrintTo.
INSTANTIATE_TEST_SUITE_P(Table, IniWriteBackTest, ::testing::ValuesIn(writeBackCases));

TEST_F(IniFileTest, changedLongTextIsWrittenWhole)
{
    given("[S]\nK=" + QByteArray(300, 'c') + "\n");
    TIniFile f = ini();
    // The read gives 255 of the 300 letters. With the first one changed, the text is no longer
    // what a read returns, so it replaces the whole line: d and 254 c, with the 45 letters past
    // the cut gone.
    f.WriteString("S", "K", f.ReadString("S", "K", "").replace(0, 1, "d"));
    EXPECT_EQ(onDisk(), "[S]\nK=d" + QByteArray(254, 'c') + "\n");
    // The first write adds N and the second changes it; neither may touch the line of K.
    f.WriteInteger("S", "N", 7);
    f.WriteInteger("S", "N", 8);
    EXPECT_EQ(onDisk(), "[S]\nK=d" + QByteArray(254, 'c') + "\nN=8\n");
}

// One write of value to key in section must turn the bytes before into the bytes after.
struct WriteCase
{
    const char* what;
    QByteArray before;
    const char* section;
    const char* key;
    QByteArray value;
    QByteArray after;
};

void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.what;
}

class IniWriteTest : public IniFileTest, public ::testing::WithParamInterface<WriteCase>
{
};

TEST_P(IniWriteTest, changesOnlyItsOwnLine)
{
    const WriteCase& c = GetParam();
    given(c.before);
    TIniFile f = ini();
    f.WriteString(c.section, c.key, c.value);
    EXPECT_EQ(onDisk(), c.after);
    // Because of this check, a value in the table must be one that a read returns unchanged: no
    // line feed and at most 255 characters.
    EXPECT_EQ(f.ReadString(c.section, c.key, "default"), c.value);
}

// A new key goes right after the last entry of the section's first copy, ahead of any comments and
// blank lines that follow; with no entry there, right after the section line, as "[S]\n;K=1\n"
// becoming "[S]\nK=2\n;K=1\n" shows. A last line without an end gets one only when something is
// added below it; a change to that line itself leaves the end missing. The binary case gives its
// lengths, 19 and 6, because the bytes contain NULs that would otherwise end the arrays early.
const WriteCase writeCases[] = {
    {"value changed in place, comments and other sections kept",
     "; Tarvik 16 settings\n[Communications]\nBaud=9600\nPort=1\n\n; window\n[Screen]\nTop=5\n",
     "Communications", "Baud", "19200",
     "; Tarvik 16 settings\n[Communications]\nBaud=19200\nPort=1\n\n; window\n[Screen]\nTop=5\n"},
    {"key keeps its spelling and the blanks around the equals sign",
     "[COMMUNICATIONS]\nbAUD = 9600  \nPort=1\n", "Communications", "Baud", "19200",
     "[COMMUNICATIONS]\nbAUD = 19200\nPort=1\n"},
    {"missing key goes after the last entry of its section",
     "[Communications]\nBaud=1\n; next\n\n[Screen]\nTop=5\n", "Communications", "Port", "3",
     "[Communications]\nBaud=1\nPort=3\n; next\n\n[Screen]\nTop=5\n"},
    {"missing key of an empty section goes right after the section line",
     "[Screen]\n\n[Other]\nA=1\n", "Screen", "Top", "5", "[Screen]\nTop=5\n\n[Other]\nA=1\n"},
    {"missing section goes at the end after a blank line", "[Screen]\nTop=5\n", "User Options",
     "User Trigger String", "Q9XQZ de",
     "[Screen]\nTop=5\n\n[User Options]\nUser Trigger String=Q9XQZ de\n"},
    {"file already ending in a blank line gets no second one", "[Screen]\nTop=5\n\n", "U", "K", "v",
     "[Screen]\nTop=5\n\n[U]\nK=v\n"},
    {"empty file gets just the section", "", "Screen", "Top", "5", "[Screen]\nTop=5\n"},
    {"CR LF file keeps CR LF", "[Screen]\r\nTop=5\r\n; end\r\n", "Screen", "Left", "7",
     "[Screen]\r\nTop=5\r\nLeft=7\r\n; end\r\n"},
    {"CR LF file gets a CR LF section", "[Screen]\r\nTop=5\r\n", "U", "K", "v",
     "[Screen]\r\nTop=5\r\n\r\n[U]\r\nK=v\r\n"},
    {"CR LF kept on a changed line", "[Screen]\r\nTop=5\r\nLeft=1\r\n", "Screen", "Top", "-3",
     "[Screen]\r\nTop=-3\r\nLeft=1\r\n"},
    {"changed last line keeps its missing end", "[Screen]\nTop=5", "Screen", "Top", "7",
     "[Screen]\nTop=7"},
    {"key added after a last line without end", "[Screen]\nTop=5", "Screen", "Left", "7",
     "[Screen]\nTop=5\nLeft=7\n"},
    {"lone CR at the end of the file is completed to CR LF", "[S]\nK=1\r", "S", "L", "2",
     "[S]\nK=1\r\nL=2\n"},
    {"lone CR at the end of the file stays on a changed line", "[S]\nK=1\r", "S", "K", "2",
     "[S]\nK=2\r"},
    {"key added after a section line without end", "[Screen]", "Screen", "Left", "7",
     "[Screen]\nLeft=7\n"},
    {"section added after a last line without end", "[Screen]\nTop=5", "U", "K", "v",
     "[Screen]\nTop=5\n\n[U]\nK=v\n"},
    {"second copy of a section is left alone",
     "[Screen]\nTop=1\n[Other]\nA=1\n[Screen]\nTop=2\nLeft=3\n", "Screen", "Left", "9",
     "[Screen]\nTop=1\nLeft=9\n[Other]\nA=1\n[Screen]\nTop=2\nLeft=3\n"},
    {"first of two equal keys is the one changed", "[S]\nK=1\nk=2\n", "S", "K", "5",
     "[S]\nK=5\nk=2\n"},
    {"lines without equals sign are kept", "[S]\njunk line\nK=1\n[broken\nL=2\n", "S", "K", "3",
     "[S]\njunk line\nK=3\n[broken\nL=2\n"},
    {"commented-out entry is not the entry", "[S]\n;K=1\n", "S", "K", "2", "[S]\nK=2\n;K=1\n"},
    {"entry before any section belongs to none", "K=1\n[S]\n", "S", "K", "2", "K=1\n[S]\nK=2\n"},
    {"blanks inside the brackets are not part of the name", "[ Screen ]\nTop=1\n", "Screen", "Top",
     "2", "[ Screen ]\nTop=2\n"},
    {"text after the closing bracket is ignored", "[Screen] ; window\nTop=1\n", "Screen", "Top",
     "2", "[Screen] ; window\nTop=2\n"},
    {"empty value is replaced", "[S]\nK=\nL=1\n", "S", "K", "x", "[S]\nK=x\nL=1\n"},
    {"binary garbage is kept byte for byte",
     QByteArray("\x00\xff\xfe\r\r\x01[\x80]\n\x1b[2J\n[S]\n", 19) + "K=1\n" +
         QByteArray("\x7f\x00tail", 6),
     "S", "K", "2",
     QByteArray("\x00\xff\xfe\r\r\x01[\x80]\n\x1b[2J\n[S]\n", 19) + "K=2\n" +
         QByteArray("\x7f\x00tail", 6)},
    {"long value of another key is kept whole", "[U]\nA=" + QByteArray(300, 'a') + "\nB=1\n", "U",
     "B", "2", "[U]\nA=" + QByteArray(300, 'a') + "\nB=2\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, IniWriteTest, ::testing::ValuesIn(writeCases));

TEST_F(IniFileTest, sectionAndKeyNamesIgnoreLetterCase)
{
    given("[communications]\nbaud=19200\nsw flow options=0\n[ USER OPTIONS ]\n"
          "user trigger string=DL1ABC\n");
    TIniFile f = ini();
    EXPECT_EQ(f.ReadInteger("Communications", "Baud", 9600), 19200);
    // A stored 0 must win over the default of 3: zero is a value, not a sign that the key is
    // missing.
    EXPECT_EQ(f.ReadInteger("Communications", "SW Flow Options", 3), 0);
    EXPECT_EQ(f.ReadString("User Options", "User Trigger String", "Q9XQZ de"), "DL1ABC");

    // The match ignores case, but the line keeps the file's own spelling: "baud=4800", not
    // "Baud=4800".
    f.WriteInteger("Communications", "Baud", 4800);
    EXPECT_EQ(onDisk(), "[communications]\nbaud=4800\nsw flow options=0\n[ USER OPTIONS ]\n"
                        "user trigger string=DL1ABC\n");
}

TEST_F(IniFileTest, blanksInNamesCountAndAreWrittenAsTheyAre)
{
    TIniFile f = ini();
    f.WriteInteger("Communications", "SW Flow Options", 3);
    EXPECT_EQ(onDisk(), "[Communications]\nSW Flow Options=3\n");
    // No blank and two blanks both make a different name from the one stored, so these two reads
    // give their default of 7.
    EXPECT_EQ(f.ReadInteger("Communications", "SWFlowOptions", 7), 7);
    EXPECT_EQ(f.ReadInteger("Communications", "SW  Flow Options", 7), 7);
    EXPECT_EQ(f.ReadInteger("Communications", "SW Flow Options", 7), 3);
}

TEST_F(IniFileTest, emptyValueIsNotAMissingKey)
{
    // Three ways to be empty: nothing after the equals sign, only blanks, which are trimmed, and a
    // pair of quotes with nothing between. The default is for a missing key or section alone.
    given("[User Options]\nUser Trigger String=\nPadded =   \t\nQuoted=\"\"\n");
    const TIniFile f = ini();
    EXPECT_EQ(f.ReadString("User Options", "User Trigger String", "Q9XQZ de"), "");
    EXPECT_EQ(f.ReadString("User Options", "Padded", "Q9XQZ de"), "");
    EXPECT_EQ(f.ReadString("User Options", "Quoted", "Q9XQZ de"), "");
    EXPECT_EQ(f.ReadString("User Options", "Missing", "Q9XQZ de"), "Q9XQZ de");
    EXPECT_EQ(f.ReadString("Missing Section", "User Trigger String", "Q9XQZ de"), "Q9XQZ de");
}

TEST_F(IniFileTest, readingTrimsBlanksAndOneMatchingPairOfQuotes)
{
    // Blanks are trimmed first, then one pair of equal quotes comes off. C keeps its doubled inner
    // quote as it is, D has no closing quote, and E opens and closes with different ones, so D and
    // E stay whole. F loses only its outer pair: ""x"" reads as "x" with one pair left.
    given("[U]\nA =  Q9XQZ de \t\nB=\" padded \"\nC='it''s'\nD=\"half\nE='mixed\"\nF=\"\"x\"\"\n");
    const TIniFile f = ini();
    EXPECT_EQ(f.ReadString("U", "A", "-"), "Q9XQZ de");
    EXPECT_EQ(f.ReadString("U", "B", "-"), " padded ");
    EXPECT_EQ(f.ReadString("U", "C", "-"), "it''s");
    EXPECT_EQ(f.ReadString("U", "D", "-"), "\"half");
    EXPECT_EQ(f.ReadString("U", "E", "-"), "'mixed\"");
    EXPECT_EQ(f.ReadString("U", "F", "-"), "\"x\"");
}

TEST_F(IniFileTest, longTextIsReadAsItsFirst255Characters)
{
    // 250 + 5 = 255, so the cut falls exactly after "12345"; one character more or fewer shows at
    // once. The other 11 + 34 = 45 characters bring the text to 300.
    const QByteArray text = QByteArray(250, 'x') + "12345" + "overflow..." + QByteArray(34, 'y');
    ASSERT_EQ(text.size(), 300);
    TIniFile f = ini();
    f.WriteString("User Options", "User Trigger String", text);
    // The limit of 255 belongs to reading: the write puts all 300 characters in the file.
    EXPECT_EQ(onDisk(), "[User Options]\nUser Trigger String=" + text + "\n");
    EXPECT_EQ(f.ReadString("User Options", "User Trigger String", ""), text.left(255));
}

struct IntegerEntryCase
{
    QByteArray stored;
    std::int32_t expected;
};

void PrintTo(const IntegerEntryCase& c, std::ostream* os)
{
    *os << "Baud=" << c.stored.toStdString();
}

class IniIntegerTest : public IniFileTest, public ::testing::WithParamInterface<IntegerEntryCase>
{
};

TEST_P(IniIntegerTest, integerEntryReadsOrGivesTheDefault)
{
    // The stored text goes in raw, so blanks and quotes around the number are left for the read to
    // deal with.
    given("[Communications]\nBaud=" + GetParam().stored + "\n");
    EXPECT_EQ(ini().ReadInteger("Communications", "Baud", 9600), GetParam().expected)
        << GetParam().stored.toStdString();
}

// Hexadecimal may start with 0x, 0X or $: 4B00 is 4 * 4096 + 11 * 256 = 19200. The whole text must
// be a number, so "19 200" gives the default and not 19. 2147483648 is one more than an int32
// holds and gives the default instead of wrapping round. The lowest value is written as
// -2147483647 - 1 because the literal 2147483648 does not fit an int.
const IntegerEntryCase integerEntryCases[] = {
    {"19200", 19200},
    {"0x4B00", 19200},
    {"0X4b00", 19200},
    {"$4B00", 19200},
    {"  19200  ", 19200},
    {"\"19200\"", 19200},
    {"'0x4B00'", 19200},
    {"+19200", 19200},
    {"-20", -20},
    {"", 9600},
    {"fast", 9600},
    {"9600 baud", 9600},
    {"2147483648", 9600},
    {"0x", 9600},
    {"\"\"", 9600},
    {"19 200", 9600},
    {"-2147483648", -2147483647 - 1},
};

INSTANTIATE_TEST_SUITE_P(Table, IniIntegerTest, ::testing::ValuesIn(integerEntryCases));

TEST_F(IniFileTest, damagedFileLoadsWhatItCan)
{
    // The length of 19 is needed because the bytes contain NULs. The garbage ends in a line feed,
    // so [Screen] starts a line of its own and counts as a section.
    given(QByteArray("\x89PNG\r\n\x1a\n\x00\x00garbage\xff\n", 19) +
          "[Screen]\r\nTop=5\n"
          "Height\n"              // no equals sign
          "=547\n"                // no key
          "[Screen]\nWidth=640\n" // second copy, not read
          "[Communications]\nPort=3\nParity=2");
    const TIniFile f = ini();
    EXPECT_EQ(f.ReadInteger("Screen", "Top", 50), 5);
    EXPECT_EQ(f.ReadInteger("Screen", "Height", 547), 547);
    // Width=640 stands in the second [Screen], and only the first copy of a section is read, so
    // the default comes back.
    EXPECT_EQ(f.ReadInteger("Screen", "Width", 750), 750);
    EXPECT_EQ(f.ReadInteger("Communications", "Port", 1), 3);
    // Parity is on the last line, which has no line end; the entry counts all the same.
    EXPECT_EQ(f.ReadInteger("Communications", "Parity", 0), 2);
}

TEST_F(IniFileTest, entryOnALastLineEndingInCrReadsTheSameAfterAWrite)
{
    // At first the CR is the last byte of the file. Adding L below it completes it to CR LF, so
    // the CR must not count as part of the value before the write either, or K would read
    // differently afterwards.
    given("[S]\nK=x\r");
    TIniFile f = ini();
    const QByteArray before = f.ReadString("S", "K", "-");
    f.WriteString("S", "L", "2");
    EXPECT_EQ(f.ReadString("S", "K", "-"), before);
    EXPECT_EQ(before, "x");
}

TEST_F(IniFileTest, randomBytesNeitherCrashNorGetLost)
{
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator random(16);
    QByteArray garbage(64 * 1024, Qt::Uninitialized);
    for (char& c : garbage)
        c = char(random.bounded(256));
    given(garbage);

    TIniFile f = ini();
    (void)f.ReadInteger("Communications", "Baud", 9600);
    (void)f.ReadSectionValues("Screen");
    f.WriteString("Tarvik Test Section", "Tarvik Test Key", "value");
    // The new section goes to the end, so all 64 KB must still stand in front of it. Only the
    // start is compared, because what the write adds between the two depends on how the garbage
    // ends.
    EXPECT_TRUE(onDisk().startsWith(garbage));
    EXPECT_EQ(f.ReadString("Tarvik Test Section", "Tarvik Test Key", ""), "value");
}

TEST_F(IniFileTest, sectionValuesComeInFileOrderFromTheFirstCopy)
{
    // The first copy is found although it is spelt [screen]. "note" has no equals sign and
    // ";Width=1" is a comment, so both are left out; '7' comes without its quotes, and Height
    // belongs to the second copy.
    given("[Other]\nX=1\n[screen]\nTop=5\nnote\nLeft = '7'\n;Width=1\n[Screen]\nHeight=9\n");
    const QList<QPair<QByteArray, QByteArray>> expected = {{"Top", "5"}, {"Left", "7"}};
    EXPECT_EQ(ini().ReadSectionValues("Screen"), expected);
}

TEST_F(IniFileTest, bigFileReadsFine)
{
    QByteArray big;
    // A round adds at most 80 bytes, so the file stays under 1.6 MB, far below the 16 MB at which
    // a settings file is refused. The sections looked up below are the last two, so a search has
    // to get past all the others.
    for (int i = 0; i < 20000; ++i)
        big += "; " + QByteArray(60, 'c') + "\n[S" + QByteArray::number(i) +
               "]\nK=" + QByteArray::number(i) + "\n";
    big += "[Communications]\nBaud=1200\n";
    given(big);
    TIniFile f = ini();
    EXPECT_EQ(f.ReadInteger("Communications", "Baud", 9600), 1200);
    EXPECT_EQ(f.ReadInteger("S19999", "K", -1), 19999);
    f.WriteInteger("Communications", "Baud", 2400);
    big.replace("Baud=1200", "Baud=2400");
    EXPECT_EQ(onDisk(), big);
}

TEST_F(IniFileTest, oversizedFileIsIgnoredForReadingAndNeverReplaced)
{
    QByteArray huge = "[Communications]\nBaud=1200\n";
    // With the 27 bytes of the two lines above, the file is just over 16 MB.
    huge += QByteArray(16 * 1024 * 1024, ';');
    given(huge);
    TIniFile f = ini();
    // The file says 1200, but a file over the limit is treated like a missing one and gives the
    // default.
    EXPECT_EQ(f.ReadInteger("Communications", "Baud", 9600), 9600);
    // A write must fail here rather than start from the empty settings that the read saw; it would
    // otherwise replace the operator's file with a single entry.
    EXPECT_EQ(writeError([&] { f.WriteInteger("Communications", "Baud", 2400); }),
              "Unable to write to Tarvik16.ini");
    EXPECT_EQ(writeReason([&] { f.WriteInteger("Communications", "Baud", 2400); }),
              path().toStdString() + " is larger than 16 MB, too big for a settings file");
    EXPECT_EQ(onDisk(), huge);
}

TEST_F(IniFileTest, writeIntoAFolderThatCannotBeMadeFails)
{
    // A regular file where the folder should be stops even root, so the test does not depend on
    // the rights it runs with.
    putFile(dir.filePath("config"), "a regular file, not a folder\n");
    TIniFile f(dir.filePath("config/Tarvik16.ini"), "Tarvik16.ini");
    EXPECT_EQ(writeError([&] { f.WriteInteger("Communications", "Baud", 9600); }),
              "Unable to write to Tarvik16.ini");
    EXPECT_EQ(fileBytes(dir.filePath("config")), "a regular file, not a folder\n");
}

TEST_F(IniFileTest, writeOverAFolderFailsAndLeavesItAsItWas)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("Tarvik16.ini"));
    // The file inside would reveal a folder that had been removed and made again, which isDir()
    // alone would not.
    putFile(dir.filePath("Tarvik16.ini/inside.txt"), "kept");
    TIniFile f = ini();
    EXPECT_EQ(f.ReadInteger("Communications", "Baud", 9600), 9600);
    EXPECT_EQ(writeError([&] { f.WriteString("User Options", "User Trigger String", "x"); }),
              "Unable to write to Tarvik16.ini");
    EXPECT_TRUE(QFileInfo(path()).isDir());
    EXPECT_EQ(fileBytes(dir.filePath("Tarvik16.ini/inside.txt")), "kept");
    // Nothing is left behind in the folder either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"Tarvik16.ini"});
}

TEST_F(IniFileTest, failedWriteNamesTheFileWhenNoNameIsGiven)
{
    putFile(dir.filePath("config"), "");
    // Made without a name, the object uses the last part of the path in its message: "odd.ini",
    // without the folder. The write fails because config is a regular file.
    TIniFile f(dir.filePath("config/odd.ini"));
    EXPECT_EQ(writeError([&] { f.WriteInteger("S", "K", 1); }), "Unable to write to odd.ini");
}

TEST_F(IniFileTest, writeKeepsNoTemporaryFileBehind)
{
    TIniFile f = ini();
    for (int i = 0; i < 11; ++i)
        f.WriteInteger("Screen", "Top", i);
    // Hidden matters here: the new files that a write makes have names starting with a dot, and
    // the list would leave them out without it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"Tarvik16.ini"});
}

// Sets an environment variable for the life of the object, then puts it back.
class ScopedEnv
{
public:
    // The old state is saved in the initialiser list, before the body changes the variable. No
    // value removes the variable, while an empty one sets it to nothing; the two are different
    // cases for the code that reads it.
    ScopedEnv(const char* name, std::optional<QByteArray> value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        // qgetenv gives an empty array both for an unset variable and for an empty one, so only
        // m_wasSet tells whether to put it back or remove it.
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* m_name;
    bool m_wasSet;
    QByteArray m_old;
};

TEST_F(IniFileTest, settingsFileLivesInTheUsersConfigFolder)
{
    // Expected whenever XDG_CONFIG_HOME is unset, empty or a relative path. Those blocks only ask
    // for the path and write nothing, so the settings of the user who runs the tests are not
    // touched.
    const QString home = QDir::homePath() + "/.config/Tarvik16.ini";
    {
        // Each block ends the life of its ScopedEnv, so the variable is back to its old state
        // before the next case sets it.
        ScopedEnv env("XDG_CONFIG_HOME", dir.filePath("xdg").toLocal8Bit());
        EXPECT_EQ(TIniFile::settingsFilePath(), dir.filePath("xdg/Tarvik16.ini"));

        TIniFile f(TIniFile::settingsFilePath(), TIniFile::SettingsFileName);
        // The xdg folder does not exist yet; this first write makes it.
        f.WriteInteger("Communications", "Baud", 9600);
        EXPECT_EQ(fileBytes(dir.filePath("xdg/Tarvik16.ini")), "[Communications]\nBaud=9600\n");
    }
    {
        ScopedEnv env("XDG_CONFIG_HOME", std::nullopt);
        EXPECT_EQ(TIniFile::settingsFilePath(), home);
    }
    {
        ScopedEnv env("XDG_CONFIG_HOME", QByteArray());
        EXPECT_EQ(TIniFile::settingsFilePath(), home);
    }
    {
        ScopedEnv env("XDG_CONFIG_HOME", QByteArray("relative/folder"));
        EXPECT_EQ(TIniFile::settingsFilePath(), home);
    }
}

} // namespace
