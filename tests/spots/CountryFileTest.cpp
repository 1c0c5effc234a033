// Countries from a small country file in the CTY format.
#include "CountryFile.h"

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

TEST(CountryFile, namedFileComesFirstThenTheProgramsOwnFolder)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    EXPECT_EQ(CountryFile::findFile(QStringLiteral("/my/cty.dat")), "/my/cty.dat");
    const QString own = data.filePath(QStringLiteral("Tarvik16/cty.dat"));
    EXPECT_EQ(CountryFile::searchPlaces().first(), own);
    EXPECT_TRUE(CountryFile::searchPlaces().contains("/usr/share/tlf/cty.dat"));
    QDir().mkpath(data.filePath(QStringLiteral("Tarvik16")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(T16_CTY_FIXTURE), own));
    EXPECT_EQ(CountryFile::findFile({}), own);
    qunsetenv("XDG_DATA_HOME");
}

} // namespace
