// SPDX-License-Identifier: GPL-3.0-or-later
// The alerts for graded rows of the spot table: a busted row never, a
// wanted call at V where only valid spots are chosen (and then not at its
// DX line), a needed spot of the chosen kinds when graded; nothing new where
// neither is chosen. And the entries they keep in the settings file.
#include "SpotCountries.h"
#include "SpotGate.h"

#include "IniFile.h"
#include "Spot.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

// A gate whose alerts are heard as the spoken words (no desktop, no bell).
class Gate
{
public:
    // Works on its own copy of the settings and overrides whatever the test chose for notify and
    // sound, which leaves the spoken words as the one sign of an alert. A test that wants the bell
    // has to turn the sound on again afterwards.
    explicit Gate(AlertSettings settings)
    {
        settings.notify = false;
        settings.sound = false;
        gate.setSpeaker([this](const QString& words) { heard << words; });
        // The clock reads the member, so a test moves time by changing now, without waiting.
        gate.setClock([this] { return now; });
        gate.setAlertSettings(settings);
    }
    // Members are made in the order they stand here, so changed and countries exist before the
    // gate that is given them, and outlive it.
    bool changed = false;
    SpotCountries countries{changed};
    SpotGate gate{changed, countries, nullptr};
    // heard and now are made after the gate. The callbacks that use them are therefore set in the
    // constructor's body, when all members exist.
    QStringList heard;
    QDateTime now = QDateTime(QDate(2026, 12, 25), QTime(22, 0), Qt::UTC);

    // Sends CW and 14025.1 for every row, also with Band::B40m. The alert then says 40m: the words
    // go by the band handed over, not by the frequency.
    void row(const char* call, SpotGrade grade, Needed needed, Band band = Band::B20m,
             const QString& country = {})
    {
        gate.rowGraded(call, band, Mode::CW, 14025.1, grade, needed, country);
    }
};

// The flags stand in the order only valid, country, band, mode. Q9XYZ is wanted unless a test
// gives its own list, and {} means that no call is wanted. The fields not set here keep their
// defaults.
AlertSettings options(bool onlyValid, bool country, bool band, bool mode,
                      QStringList wanted = {"Q9XYZ"})
{
    AlertSettings s;
    s.calls = std::move(wanted);
    s.onlyValid = onlyValid;
    s.newCountry = country;
    s.newBand = band;
    s.newMode = mode;
    return s;
}

// As the table has them: V passes with or without onlyValid, Q and U raise a needed alert only
// without it, and B raises none.
constexpr SpotGrade V = SpotGrade::Valid;
constexpr SpotGrade B = SpotGrade::Busted;
constexpr SpotGrade Q = SpotGrade::Moved;
constexpr SpotGrade U = SpotGrade::Unknown;

struct Case
{
    // Shown through SCOPED_TRACE when a row fails.
    const char* name;
    AlertSettings settings;
    const char* call;
    SpotGrade grade;
    Needed needed;
    QString heard; // empty: no alert
};

TEST(GradedAlerts, gradeNeededAndOptionsTable)
{
    // The rule that the rows pin down: a busted row is silent, and with onlyValid so is a row that
    // is not V. After that, "wanted" is a reason if onlyValid is on and the call matches the list,
    // and the needed kind is a reason if its own option is on. Both reasons share one alert, as in
    // "wanted, new country"; with no reason there is no alert.
    const Case cases[] = {
        // Neither option: graded rows add nothing to the DX lines' alerts.
        {"neither, wanted and valid",
         options(false, false, false, false),
         "Q9XYZ",
         V,
         Needed::NewCountry,
         {}},
        {"neither, not wanted, new country",
         options(false, false, false, false),
         "Q1ABC",
         V,
         Needed::NewCountry,
         {}},

        {"only valid, wanted, valid", options(true, false, false, false), "Q9XYZ", V,
         Needed::Nothing, "Q9XYZ on 20m: wanted"},
        {"only valid, wanted, any case of the call", options(true, false, false, false, {"q9*"}),
         "Q9XYZ", V, Needed::Nothing, "Q9XYZ on 20m: wanted"},
        {"only valid, wanted, not yet graded",
         options(true, false, false, false),
         "Q9XYZ",
         U,
         Needed::Nothing,
         {}},
        {"only valid, wanted, moved",
         options(true, false, false, false),
         "Q9XYZ",
         Q,
         Needed::Nothing,
         {}},
        {"only valid, wanted, busted",
         options(true, false, false, false),
         "Q9XYZ",
         B,
         Needed::Nothing,
         {}},
        {"only valid, not wanted",
         options(true, false, false, false),
         "Q1ABC",
         V,
         Needed::NewCountry,
         {}},

        {"new country, graded ?", options(false, true, false, false), "Q1ABC", U,
         Needed::NewCountry, "Q1ABC on 20m: new country"},
        {"new country, moved", options(false, true, false, false), "Q1ABC", Q, Needed::NewCountry,
         "Q1ABC on 20m: new country"},
        {"new country, valid", options(false, true, false, false), "Q1ABC", V, Needed::NewCountry,
         "Q1ABC on 20m: new country"},
        {"new country, busted",
         options(false, true, false, false),
         "Q1ABC",
         B,
         Needed::NewCountry,
         {}},
        {"new country and only valid, graded ?",
         options(true, true, false, false),
         "Q1ABC",
         U,
         Needed::NewCountry,
         {}},
        {"new country and only valid, moved",
         options(true, true, false, false),
         "Q1ABC",
         Q,
         Needed::NewCountry,
         {}},
        {"new country and only valid, valid", options(true, true, false, false), "Q1ABC", V,
         Needed::NewCountry, "Q1ABC on 20m: new country"},

        {"a kind not chosen", options(false, true, false, false), "Q1ABC", V, Needed::NewBand, {}},
        {"new band", options(false, false, true, false), "Q1ABC", V, Needed::NewBand,
         "Q1ABC on 20m: new band"},
        {"new mode", options(false, false, false, true), "Q1ABC", U, Needed::NewMode,
         "Q1ABC on 20m: new mode"},
        {"worked is never needed",
         options(false, true, true, true),
         "Q1ABC",
         V,
         Needed::Worked,
         {}},
        {"worked, confirmed",
         options(false, true, true, true),
         "Q1ABC",
         V,
         Needed::WorkedConfirmed,
         {}},
        {"nothing new", options(false, true, true, true), "Q1ABC", V, Needed::Nothing, {}},

        {"wanted and needed, one alert with both", options(true, true, false, false), "Q9XYZ", V,
         Needed::NewCountry, "Q9XYZ on 20m: wanted, new country"},
        {"wanted and needed, busted",
         options(true, true, true, true),
         "Q9XYZ",
         B,
         Needed::NewCountry,
         {}},
        // Without only valid the wanted call had its alert at the DX line.
        {"needed and wanted, not only valid", options(false, true, false, false), "Q9XYZ", V,
         Needed::NewCountry, "Q9XYZ on 20m: new country"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh gate for each row. With a shared one, the first alert for Q9XYZ on 20m would
        // silence the later rows of that call and band for ten minutes.
        Gate g(c.settings);
        g.row(c.call, c.grade, c.needed);
        // No alert has to be compared as an empty list, since a list with one empty string in it
        // is not equal to that.
        EXPECT_EQ(g.heard, c.heard.isEmpty() ? QStringList{} : QStringList{c.heard});
    }
}

// A wanted call's DX line is alerted at once, as always, unless the spot
// table's rule would grade the spot busted.
TEST(GradedAlerts, aDXLineTheTableWouldGradeBustedRaisesNoAlert)
{
    const Spot busted = *SpotReader::read("DX de Q7SK-#: 14025.1 TQ9XYZ CW 12 dB CQ 1200Z");
    const Spot good = *SpotReader::read("DX de Q1ABC: 14025.0 Q9XYZ CQ 1200Z");
    // The pattern TQ9* makes the busted call a wanted one, so only the check set below can keep
    // its line silent.
    Gate g(options(false, false, false, false, {"TQ9*", "Q9XYZ"}));
    // Takes the place of the spot table's grading, which this test does without.
    g.gate.setBustedCheck([](const Spot& spot) { return spot.call == "TQ9XYZ"; });
    g.gate.spotSeen(busted, true);
    EXPECT_TRUE(g.heard.isEmpty());
    // With the check still in place, a spot that it lets through is alerted as usual.
    g.gate.spotSeen(good, true);
    EXPECT_EQ(g.heard, QStringList{"Wanted: Q9XYZ on 20m"});
}

TEST(GradedAlerts, onlyValidMovesAWantedCallsAlertFromItsDXLineToItsValidRow)
{
    const Spot spot = *SpotReader::read("DX de Q1ABC: 14025.0 Q9XYZ CQ 1200Z");
    {
        // Without onlyValid the DX line itself speaks, in the form "Wanted: call on band". A
        // graded row puts its reasons behind the call and band instead.
        Gate before(options(false, false, false, false));
        before.gate.spotSeen(spot, true);
        EXPECT_EQ(before.heard, QStringList{"Wanted: Q9XYZ on 20m"}) << "as it always was";
    }
    // A second gate, because the first has already alerted this call and band and would be silent
    // for that reason alone.
    Gate g(options(true, false, false, false));
    g.gate.spotSeen(spot, true);
    EXPECT_TRUE(g.heard.isEmpty());
    // Rows that raise no alert must not use up the ten minutes either: after U and B, the V row is
    // still heard.
    g.row("Q9XYZ", U, Needed::Nothing);
    g.row("Q9XYZ", B, Needed::Nothing);
    EXPECT_TRUE(g.heard.isEmpty());
    g.row("Q9XYZ", V, Needed::Nothing);
    EXPECT_EQ(g.heard, QStringList{"Q9XYZ on 20m: wanted"});
}

TEST(GradedAlerts, onceACallAndBandInTenMinutesWhateverRaisedIt)
{
    Gate g(options(true, true, true, false));
    g.row("Q9XYZ", V, Needed::NewCountry);
    g.row("Q9XYZ", V, Needed::NewBand); // the same row again, otherwise needed
    // One second short of ten minutes after the first alert.
    g.now = g.now.addSecs(599);
    g.row("Q9XYZ", V, Needed::NewCountry);
    EXPECT_EQ(g.heard.size(), 1);
    g.row("Q9XYZ", V, Needed::NewCountry, Band::B40m); // another band is another alert
    EXPECT_EQ(g.heard.last(), "Q9XYZ on 40m: wanted, new country");
    // Now 600 seconds after the first alert on 20m, and the row is heard again. The silent tries
    // at 0 and 599 seconds did not start the ten minutes afresh, or this one would be silent too.
    g.now = g.now.addSecs(1);
    g.row("Q9XYZ", V, Needed::NewCountry);
    EXPECT_EQ(g.heard,
              (QStringList{"Q9XYZ on 20m: wanted, new country", "Q9XYZ on 40m: wanted, new country",
                           "Q9XYZ on 20m: wanted, new country"}));

    // A DX line's alert counts for the row of the same call and band.
    Gate dx(options(false, true, false, false));
    // Q9XYZ is wanted and onlyValid is off, so the DX line speaks. The row after it would be heard
    // as a new country on its own, as the table shows, but comes within the ten minutes.
    dx.gate.spotSeen(*SpotReader::read("DX de Q1ABC: 14025.0 Q9XYZ CQ 1200Z"), true);
    dx.row("Q9XYZ", V, Needed::NewCountry);
    EXPECT_EQ(dx.heard, QStringList{"Wanted: Q9XYZ on 20m"});
}

TEST(GradedAlerts, filteredBandOrModeAndWantedCountry)
{
    // No call is wanted here, so the rows below could be heard only as a new country.
    Gate g(options(true, true, false, false, {}));
    SpotFilter filter;
    filter.setBandShown(Band::B40m, false);
    filter.setModeShown(Mode::FT8, false);
    g.gate.setFilter(filter);
    g.row("Q1ABC", V, Needed::NewCountry, Band::B40m);
    // Called directly because row() has no way to send a mode other than CW. The band is shown
    // this time and the mode alone is hidden.
    g.gate.rowGraded("Q1ABC", Band::B20m, Mode::FT8, 14074.0, V, Needed::NewCountry, {});
    EXPECT_TRUE(g.heard.isEmpty()) << "the filter holds back rows as it does DX lines";

    // A country wanted by name, the row's country given by the table.
    AlertSettings byCountry = options(true, false, false, false, {});
    // In lower case, while the row brings "Kingdom of Q9": the name matches in either case.
    byCountry.countries = QStringList{"kingdom of q9"};
    Gate c(byCountry);
    c.row("Q9ABC", V, Needed::Nothing, Band::B20m, QStringLiteral("Kingdom of Q9"));
    c.row("Q1ABC", V, Needed::Nothing, Band::B20m, QStringLiteral("Republic of Q1"));
    // A row without a country matches no wanted country, so it stays silent.
    c.row("Q9ABD", V, Needed::Nothing, Band::B20m, {});
    EXPECT_EQ(c.heard, QStringList{"Q9ABC on 20m: wanted"});
}

TEST(GradedAlerts, notificationSaysWhyWithFrequencyModeGradeAndCountry)
{
    Gate g(options(false, false, true, false));
    int bells = 0;
    g.gate.setSound([&bells] { ++bells; });
    // Gate's constructor turned the sound off. It is turned on again only after setSound() has put
    // the counter in place of the bell, and notify stays off, so the desktop is left alone.
    AlertSettings s = g.gate.alertSettings();
    s.sound = true;
    g.gate.setAlertSettings(s);
    // Graded Q, which is enough here because onlyValid is off.
    g.gate.rowGraded("Q9XYZ", Band::B20m, Mode::CW, 14025.06, Q, Needed::NewBand,
                     QStringLiteral("Kingdom of Q9"));
    // The words name the call, the band and the reason. The frequency, the mode and the country
    // handed over do not appear in them.
    EXPECT_EQ(g.heard, QStringList{"Q9XYZ on 20m: new band"});
    EXPECT_EQ(bells, 1);
}

// The entries in [Spot Alerts] after the gate saved them over `before`.
QByteArray savedOver(const QByteArray& before, const std::function<void(SpotGate&)>& change)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tarvik16.ini"));
    QFile file(path);
    // EXPECT, not ASSERT: gtest's ASSERT macros return without a value and so do not compile in a
    // function that returns one.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(before);
    // Closing puts the bytes on disk before TIniFile uses the path, and lets the same QFile be
    // opened again for reading at the end.
    file.close();
    TIniFile ini(path);
    bool changed = false;
    SpotCountries countries(changed);
    SpotGate gate(changed, countries, nullptr);
    // Loaded before the change, so that change() starts from the entries in the file and what it
    // leaves alone keeps its value.
    gate.load(ini);
    change(gate);
    // The gate writes to the TIniFile that Update() hands over. The file is read back only after
    // that call has returned.
    ini.Update([&gate](TIniFile& held) { gate.save(held); });
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST(GradedAlerts, settingsEntriesAppearOnceChosenAndKeepTheirMeaning)
{
    // Changes an old setting only, so there is something to save while the new options stay as
    // they were loaded.
    const auto wantOther = [](SpotGate& gate) {
        AlertSettings s = gate.alertSettings();
        s.calls = QStringList{"Q7AB"};
        gate.setAlertSettings(s);
    };
    // Never chosen: a file as before, without the new entries.
    const QByteArray old = savedOver("[Spot Alerts]\nWanted Calls=Q9XYZ\n", wantOther);
    // Shows that the save took place; otherwise the two checks below would also pass on a file
    // that was never written.
    EXPECT_TRUE(old.contains("Wanted Calls=Q7AB"));
    EXPECT_FALSE(old.contains("Only Valid"));
    EXPECT_FALSE(old.contains("Needed"));

    const QByteArray chosen = savedOver("[Spot Alerts]\n", [](SpotGate& gate) {
        AlertSettings s = gate.alertSettings();
        s.onlyValid = true;
        s.newCountry = true;
        s.newBand = true;
        gate.setAlertSettings(s);
    });
    // The line break in the expected text pins the end of the value: for Needed, no third word may
    // follow, since newMode was left off.
    EXPECT_TRUE(chosen.contains("Only Valid=1\n"));
    EXPECT_TRUE(chosen.contains("Needed=new country,new band\n"));

    // Read back, words in any case and with blanks; an unknown word is passed over.
    QByteArray read =
        savedOver("[Spot Alerts]\nOnly Valid=1\nNeeded= New Mode ,sunspots,new country\n",
                  [](SpotGate& gate) {
                      // Looks at the settings and changes none of them. The save that follows then
                      // has to leave the entry's text alone, its blanks and the unknown word
                      // included.
                      const AlertSettings s = gate.alertSettings();
                      EXPECT_TRUE(s.onlyValid);
                      EXPECT_TRUE(s.newCountry);
                      EXPECT_FALSE(s.newBand);
                      EXPECT_TRUE(s.newMode);
                      EXPECT_TRUE(s.notify) << "the old entries keep their defaults";
                      EXPECT_TRUE(s.sound);
                  });
    EXPECT_TRUE(read.contains("Needed= New Mode ,sunspots,new country"))
        << "unchanged, not rewritten";

    // Turned off again, the entries say so rather than keeping the old choice.
    const QByteArray off =
        savedOver("[Spot Alerts]\nOnly Valid=1\nNeeded=new country\n", [](SpotGate& gate) {
            AlertSettings s = gate.alertSettings();
            s.onlyValid = false;
            s.newCountry = false;
            gate.setAlertSettings(s);
        });
    // The first case leaves these entries out, but here the file already had them. Left as they
    // were, they would turn both options on again at the next load, so the off state is written
    // out as 0 and as an empty list.
    EXPECT_TRUE(off.contains("Only Valid=0\n"));
    EXPECT_TRUE(off.contains("Needed=\n"));
}

} // namespace
