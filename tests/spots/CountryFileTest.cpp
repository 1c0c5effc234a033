// SPDX-License-Identifier: GPL-3.0-or-later
// Countries from a small country file in the CTY format.
#include "CountryFile.h"
#include "Alerts.h"
#include "Fifo.h"
#include "TestHook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Lookup
{
    const char* call;
    const char* country; // "" for none
    const char* continent;
    int cq;
    int itu;
};

class CountryLookup : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(file.loadFile(QStringLiteral(T16_CTY_FIXTURE))); }
    CountryFile file;
};

TEST_F(CountryLookup, fixtureHoldsItsFourCountries)
{
    EXPECT_EQ(file.countryCount(), 4);
}

TEST_F(CountryLookup, prefixesExactCallsZonesAndPortableCalls)
{
    const Lookup rows[] = {
        {"Q9XYZ", "Kingdom of Q9", "EU", 14, 28},  // prefix
        {"q9xyz", "Kingdom of Q9", "EU", 14, 28},  // case
        {"Q8ABC", "Kingdom of Q9", "EU", 15, 29},  // prefix with zones of its own
        {"Q9ZZZ", "Kingdom of Q9", "EU", 16, 30},  // exact call with zones
        {"Q9ABC", "Republic of Q1", "NA", 5, 8},   // exact call beats the prefix
        {"Q9ABCD", "Kingdom of Q9", "EU", 14, 28}, // ... but only as a whole call
        {"Q1ABC", "Republic of Q1", "NA", 5, 8},
        {"Q1ZAB", "Q1 Polar Base", "SA", 13, 73},      // longest prefix wins
        {"Q1ZZA", "Q1 Polar Base", "SA", 13, 73},      // prefix on a continued line
        {"Q7AA", "Q7 Islands", "AS", 32, 62},          // continent override
        {"Q9/Q1ABC/P", "Kingdom of Q9", "EU", 14, 28}, // prefix before the call
        {"Q1ABC/Q9", "Kingdom of Q9", "EU", 14, 28},   // prefix after the call
        {"Q1ABC/P", "Republic of Q1", "NA", 5, 8},
        {"Q1ABC/QRP", "Republic of Q1", "NA", 5, 8},
        {"Q1ABC/7", "Republic of Q1", "NA", 5, 8},
        {"Q9ABC/P", "Republic of Q1", "NA", 5, 8}, // exact call with /P
        {"Q1ABC/MM", "", "", 0, 0},                // maritime mobile: no country
        {"X5AB", "", "", 0, 0},
    };
    for (const Lookup& r : rows) {
        const std::optional<Country> c = file.lookup(r.call);
        if (!*r.country) {
            EXPECT_FALSE(c) << r.call << " gave " << c->name.toStdString();
            continue;
        }
        ASSERT_TRUE(c) << r.call;
        EXPECT_EQ(c->name, r.country) << r.call;
        EXPECT_EQ(c->continent, r.continent) << r.call;
        EXPECT_EQ(c->cqZone, r.cq) << r.call;
        EXPECT_EQ(c->ituZone, r.itu) << r.call;
    }
}

TEST_F(CountryLookup, aCountryIsFoundByItsNameOrMainPrefix)
{
    EXPECT_EQ(file.country(QStringLiteral("kingdom of q9"))->prefix, "Q9");
    EXPECT_EQ(file.country(QStringLiteral(" q1z "))->name, "Q1 Polar Base");
    EXPECT_FALSE(file.country(QStringLiteral("Atlantis")));
    EXPECT_FALSE(file.country(QStringLiteral("Q8"))) << "a prefix, but no main prefix";
}

// A name beyond ASCII (country files are Latin-1) is found as the wanted
// list matches it: its ASCII letters in any case, the others as they stand.
TEST(CountryFile, aNameIsComparedAsTheWantedListComparesIt)
{
    CountryFile file;
    file.load("\xC5land Islands: 15: 18: EU: 60.12: -19.93: -2.0: OH0:\n OH0;\n");
    WantedList wanted;
    wanted.setCountries({QStringLiteral("\u00C5LAND ISLANDS")});
    const std::optional<Country> found = file.country(QStringLiteral("\u00C5LAND ISLANDS"));
    ASSERT_TRUE(found);
    EXPECT_TRUE(wanted.wants("OH0X", &*found));
    EXPECT_FALSE(file.country(QStringLiteral("\u00E5land islands")))
        << "the wanted list would not match it either";
}

TEST_F(CountryLookup, mainPrefixLosesItsAwardMark)
{
    EXPECT_EQ(file.lookup("Q1ZAB")->prefix, "Q1Z");
}

TEST(CountryFile, missingOrDamagedFileGivesNoCountriesAndNoCrash)
{
    CountryFile file;
    EXPECT_FALSE(file.loadFile(QStringLiteral("/nonexistent/cty.dat")));
    EXPECT_FALSE(file.lookup("Q9XYZ"));
    for (const char* text :
         {"", "garbage", "A: 1: 2: EU: 0: 0: 0:", "Name: 1: 2: EU: 0: 0: 0: Q9:\n Q9", ":::::::;",
          "N: 1: 2: EU: 0: 0: 0: Q9:\n =(1)[2],,;"}) {
        file.load(text);
        file.lookup("Q9XYZ");
    }
    file.load("Name: 1: 2: EU: 0: 0: 0: Q9:\n Q9(3;\nOther: 4: 5: AF: 0: 0: 0: Q5:\n Q5;");
    ASSERT_TRUE(file.lookup("Q5AA"));
    EXPECT_EQ(file.lookup("Q5AA")->name, "Other");
}

TEST(CountryFile, namedFileComesFirstThenTheFirstSearchPlaceThatIsAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Where the packages put one, as a test sees it: only what it made.
    const QString own = dir.filePath(QStringLiteral("own/Tarvik16/cty.dat"));
    const QString tlf = dir.filePath(QStringLiteral("usr/share/tlf/cty.dat"));
    const QString xlog = dir.filePath(QStringLiteral("usr/share/xlog/cty.dat"));
    TestHook places(&CountryFile::SetTestHook, [&] { return QStringList{own, tlf, xlog}; });
    EXPECT_EQ(CountryFile::findFile(QStringLiteral("/my/cty.dat")), "/my/cty.dat");
    EXPECT_EQ(CountryFile::findFile({}), QString());
    QDir().mkpath(QFileInfo(tlf).path());
    QDir().mkpath(QFileInfo(xlog).path());
    ASSERT_TRUE(QFile::copy(QStringLiteral(T16_CTY_FIXTURE), xlog));
    QDir().mkpath(tlf); // a folder of that name is no file
    EXPECT_EQ(CountryFile::findFile({}), xlog);
    QDir().mkpath(QFileInfo(own).path());
    ASSERT_TRUE(QFile::copy(QStringLiteral(T16_CTY_FIXTURE), own));
    EXPECT_EQ(CountryFile::findFile({}), own);
}

TEST(CountryFile, withoutTheHookTheProgramsFolderComesBeforeThePackagesPlaces)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    const QStringList places = CountryFile::searchPlaces();
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(places, (QStringList{data.filePath(QStringLiteral("Tarvik16/cty.dat")),
                                   "/usr/share/tlf/cty.dat", "/usr/share/xlog/cty.dat",
                                   "/usr/share/cqrlog/cty.dat"}));
}

// Only a regular file is read: a FIFO is not opened (it would wait for a
// writer), a device is not read (it would give bytes without end).
TEST(CountryFile, aFifoIsRefusedWithoutWaitingForAWriter)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cty.dat"));
    Fifo fifo(path);
    ASSERT_TRUE(fifo.made());
    CountryFile file;
    EXPECT_FALSE(file.loadFile(path));
    EXPECT_FALSE(fifo.released()) << "the open waited for a writer";
    EXPECT_EQ(file.errorString(), "it is not a regular file");
    EXPECT_TRUE(file.isEmpty());
}

TEST(CountryFile, aCharacterDeviceIsRefusedWithoutReadingIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cty.dat"));
    // The device that reads zeros without end.
    if (const std::string why = makeCharDevice(path, 1, 5); !why.empty())
        GTEST_SKIP() << why;
    CountryFile file;
    EXPECT_FALSE(file.loadFile(path));
    EXPECT_EQ(file.errorString(), "it is not a regular file");
}

TEST(CountryFile, aFileBeyondTheBoundsIsRefusedAndTheOneBeforeStays)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Too many bytes: read up to the bound, never the whole.
    const QString big = dir.filePath(QStringLiteral("big.dat"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(CountryFile::MaxBytes + 1));
    }
    CountryFile file;
    EXPECT_FALSE(file.loadFile(big));
    EXPECT_EQ(file.errorString(), "it is larger than 16 MB, more than any country file");

    // Too many prefixes, in few bytes for each: nothing of it is kept.
    QByteArray many = "Many: 1: 2: EU: 0: 0: 0: Q9:\n";
    for (qsizetype i = 0; i <= CountryFile::MaxEntries; ++i)
        many += "Q" + QByteArray::number(i, 36) + ',';
    many += "Q9;\n";
    EXPECT_EQ(file.load(many), 0);
    EXPECT_TRUE(file.isEmpty());
    EXPECT_FALSE(file.lookup("Q9AA"));
    EXPECT_EQ(file.errorString(),
              "it holds more than 500000 prefixes and calls, more than any country file");

    // A country file again: read as before.
    ASSERT_TRUE(file.loadFile(QStringLiteral(T16_CTY_FIXTURE)));
    EXPECT_EQ(file.errorString(), QString());
    EXPECT_EQ(file.countryCount(), 4);
}

TEST(CountryFile, aMissingFileSaysWhy)
{
    CountryFile file;
    EXPECT_FALSE(file.loadFile(QStringLiteral("/nonexistent/cty.dat")));
    EXPECT_EQ(file.errorString(), "No such file or directory");
}

} // namespace
