// SPDX-License-Identifier: GPL-3.0-or-later
// The spot table model: its columns and texts, the roles every column
// answers, the batches its signals come in, how far behind it says it is,
// the grades it tells of, and the filter in front of it.
#include "Reports.h"
#include "SpotRowRoles.h"
#include "SpotTableFilter.h"
#include "SpotTableModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using namespace TestReports;

// Drives a SpotTableModel with reports stamped from a clock the test sets by hand. add and skimmed
// only queue reports; applyBatch turns them into rows, and expireNow ends the old ones by the same
// clock. The tests then read texts, roles and signals back through the model, or through a
// SpotTableFilter placed in front of it. Each test gets a new fixture, so the model starts empty
// and the clock at 0. Set the seconds before adding, as a report takes its time when it is built.
struct SpotTableRows : ::testing::Test
{
    SpotTableModel model;
    // The present moment, in seconds after TestReports::start, for the model's clock and for new
    // reports alike.
    qint64 seconds = 0;

    SpotTableRows()
    {
        // The clock reads the field each time it is called, so setting seconds moves the model's
        // time at once, with no call to the model.
        model.setClock([this] { return at(seconds); });
    }

    // Queues one report at the present moment. It shows in no row until applyBatch is called.
    void add(const char* spotter, double kHz, const char* call, std::uint16_t com = 5,
             const char* comment = "")
    {
        model.addReport(report(spotter, kHz, call, seconds, com, comment));
    }
    // Queues reports from n different skimmers, numbered from first, on com 6. Human spots default
    // to com 5, which lets the sources column tell the two apart.
    void skimmed(int n, double kHz, const char* call, int first = 1)
    {
        for (int i = first; i < first + n; ++i)
            add(("Q" + std::to_string(i) + "SK-#").c_str(), kHz, call, 6);
    }
    // The text a cell displays, as data() without a role asks for the display role.
    QString text(int row, int column) const
    {
        return model.index(row, column).data().toString();
    }
    // Finds a row by its call, since row numbers shift as rows end. A call with two rows gives the
    // upper one, and a call with none gives -1.
    int rowOf(const char* call) const
    {
        for (int r = 0; r < model.rowCount(); ++r) {
            if (text(r, SpotTableModel::Call) == QLatin1String(call))
                return r;
        }
        return -1;
    }
};

TEST_F(SpotTableRows, columnsAreNamedAsTheOperatorReadsThem)
{
    // Collected in column order, so a column that is added, moved or renamed fails here.
    QStringList names;
    for (int c = 0; c < model.columnCount(); ++c)
        names << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(names, QStringList({"Frequency", "Call", "Country", "Grade", "Spotters", "Sources", "Age",
                                  "Mode", "Comment", "Needed"}));
}

TEST_F(SpotTableRows, rowTextsAndRoles)
{
    // Names a country only for calls beginning with Q9; the null string stands for an unknown
    // country.
    model.setCountryLookup([](QByteArrayView call) {
        return call.startsWith("Q9") ? QStringLiteral("Kingdom of Q9") : QString();
    });
    // Works from the country the other lookup gave, so "new band" further down shows that the
    // model passes that country on, together with the band.
    model.setNeededLookup([](const QByteArray&, Band band, Mode, const QString& country) {
        return country.isEmpty() ? Needed::Nothing : band == Band::B20m ? Needed::NewBand : Needed::Worked;
    });
    add("Q1ABC", 14025.0, "Q9XYZ", 5, "up 2");
    skimmed(2, 14025.1, "Q9XYZ");
    skimmed(1, 14025.2, "Q9XYZ", 3);
    model.applyBatch();
    // 200 seconds after the reports. The age column counts whole minutes and shows 3, while the
    // tooltip says "in the last 4 minutes", rounded up so that it covers the reports.
    seconds = 3 * 60 + 20;
    ASSERT_EQ(model.rowCount(), 1);
    QStringList shown;
    for (int c = 0; c < model.columnCount(); ++c)
        shown << text(0, c);
    // The 14025.1 is the median of 14025.0, 14025.1, 14025.1 and 14025.2. Spotters counts the
    // human too, hence 4 beside 3 skimmers. The comment names no mode, so CW comes from the band
    // plan.
    EXPECT_EQ(shown, QStringList({"14025.1", "Q9XYZ", "Kingdom of Q9", "V", "4", "5, 6", "3", "CW", "up 2",
                                  "new band"}));

    const QModelIndex first = model.index(0, 0);
    const struct
    {
        int role;
        QVariant value;
    } roles[] = {
        {SpotRowRoles::KHz, 14025.1},
        {SpotRowRoles::Call, QStringLiteral("Q9XYZ")},
        {SpotRowRoles::Band, int(Band::B20m)},
        {SpotRowRoles::Mode, int(Mode::CW)},
        {SpotRowRoles::Grade, int(SpotGrade::Valid)},
        {SpotRowRoles::Skimmers, 3},
        {SpotRowRoles::Spotters, 4},
        {SpotRowRoles::LastHeard, at(0)},
        {SpotRowRoles::AgeMinutes, 3},
        {SpotRowRoles::Needed, int(Needed::NewBand)},
        {SpotRowRoles::Country, QStringLiteral("Kingdom of Q9")},
        {SpotRowRoles::Hidden, false},
        {SpotRowRoles::LikelyCall, QString()},
    };
    for (const auto& r : roles) {
        // The frequency is worked out as a double, so it is compared within a small margin; the
        // other roles must match exactly.
        if (r.role == SpotRowRoles::KHz)
            EXPECT_NEAR(first.data(r.role).toDouble(), 14025.1, 1e-9);
        else
            EXPECT_EQ(first.data(r.role), r.value) << "role " << r.role;
        // Every column answers alike.
        for (int c = 1; c < model.columnCount(); ++c)
            EXPECT_EQ(model.index(0, c).data(r.role), first.data(r.role)) << "role " << r.role << " column " << c;
    }
    // Skimmers are named without their "-#" ending, and the human spotter is not counted among
    // them.
    const QString why = first.data(SpotRowRoles::Why).toString();
    EXPECT_EQ(why, "Valid: heard by 3 skimmers (Q1SK, Q2SK, Q3SK) in the last 4 minutes\n"
                   "Shown: 20 m and CW are on in the filter");
    for (int c = 0; c < model.columnCount(); ++c) {
        EXPECT_EQ(model.index(0, c).data(Qt::ToolTipRole).toString(), why);
        EXPECT_EQ(model.index(0, c).data(Qt::AccessibleDescriptionRole).toString(), why);
    }
    // A screen reader says the grade and the age in words, not "V" and "3".
    EXPECT_EQ(model.index(0, SpotTableModel::Grade).data(Qt::AccessibleTextRole), "valid");
    EXPECT_EQ(model.index(0, SpotTableModel::Age).data(Qt::AccessibleTextRole), "3 minutes");
    // Turns the row back into a Spot, whose frequency is the row's median as text and not that of
    // any one report.
    const Spot spot = model.spotAt(0);
    EXPECT_EQ(spot.call, "Q9XYZ");
    EXPECT_EQ(spot.frequency, "14025.1");
    EXPECT_EQ(spot.mode, Mode::CW);
}

TEST_F(SpotTableRows, reportsReachTheTableInBatchesWithOneSignalPerRange)
{
    // The spies must exist before the reports are queued, or a signal sent too early would go
    // unseen.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    add("Q1ABC", 7010.0, "Q9AA");
    add("Q1ABC", 7020.0, "Q9BB");
    add("Q1ABC", 7030.0, "Q9CC");
    EXPECT_EQ(model.rowCount(), 0); // queued only
    model.applyBatch();
    // Three new rows side by side make one signal, whose arguments 1 and 2 are the first and last
    // row.
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[0][2].toInt(), 2);
    EXPECT_EQ(changed.count(), 0); // new rows are not announced twice

    // Rows 0 and 2 heard again, row 1 not: two ranges.
    seconds = 300;
    add("Q2ABC", 7010.0, "Q9AA");
    add("Q2ABC", 7030.0, "Q9CC");
    model.applyBatch();
    ASSERT_EQ(changed.count(), 2);
    // Arguments 0 and 1 are the corners of the changed range. It must reach the last column,
    // because one report can alter many cells of its row.
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
    EXPECT_EQ(changed[1][0].toModelIndex().row(), 2);
    EXPECT_EQ(changed[1][1].toModelIndex().column(), SpotTableModel::ColumnCount - 1);

    // Ten minutes after its last report, row 1 ends; the others stay.
    seconds = 600;
    model.expireNow();
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 1);
    EXPECT_EQ(removed[0][2].toInt(), 1);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(text(0, SpotTableModel::Call), "Q9AA");
    EXPECT_EQ(text(1, SpotTableModel::Call), "Q9CC");
    EXPECT_EQ(text(1, SpotTableModel::Age), "5");

    // A row made and ended within one batch is never announced.
    SpotTableModel capped(1);
    capped.setClock([this] { return at(seconds); });
    QSignalSpy cappedInserted(&capped, &QAbstractItemModel::rowsInserted);
    QSignalSpy cappedRemoved(&capped, &QAbstractItemModel::rowsRemoved);
    capped.addReport(report("Q1ABC", 7010.0, "Q9AA", seconds));
    capped.addReport(report("Q1ABC", 7020.0, "Q9BB", seconds + 1));
    capped.applyBatch();
    // A removal would name a row the views never knew, so neither its insertion nor its end may be
    // signalled.
    EXPECT_EQ(cappedRemoved.count(), 0);
    ASSERT_EQ(cappedInserted.count(), 1);
    ASSERT_EQ(capped.rowCount(), 1);
    EXPECT_EQ(capped.index(0, SpotTableModel::Call).data().toString(), "Q9BB");
}

TEST_F(SpotTableRows, saysHowFarBehindItIsAndDropsOnlyPastItsCap)
{
    QSignalSpy behind(&model, &SpotTableModel::backlogChanged);
    // Five different calls 10 kHz apart, Q9AA to Q9AE, so that each applied report makes a row and
    // rowCount tells how many were applied.
    for (int i = 0; i < 5; ++i)
        add("Q1ABC", 7010.0 + 10 * i, ("Q9A" + QByteArray(1, char('A' + i))).constData());
    seconds = 3;
    // Takes at most two reports and leaves three waiting. They were received at 0 s and the clock
    // stands at 3 s, hence 3000 ms.
    model.applyBatch(2);
    EXPECT_EQ(model.rowCount(), 2);
    ASSERT_EQ(behind.count(), 1);
    const auto b = behind[0][0].value<SpotTableModel::Backlog>();
    EXPECT_EQ(b.waiting, 3u);
    EXPECT_EQ(b.oldestMsecs, 3000);
    EXPECT_EQ(b.dropped, 0u);
    model.applyBatch();
    EXPECT_EQ(model.rowCount(), 5);
    ASSERT_EQ(behind.count(), 2);
    EXPECT_EQ(behind[1][0].value<SpotTableModel::Backlog>().waiting, 0u);
    // An empty batch after an empty backlog must stay silent, or the signal would repeat for as
    // long as nothing happens.
    model.applyBatch();
    EXPECT_EQ(behind.count(), 2); // caught up, nothing new to say

    // Past the cap of the queue, the oldest reports go and are counted.
    SpotTableModel full;
    // Five reports into a queue of three: Q9AA and Q9BB are dropped and the newest three are kept.
    full.setQueueCap(3);
    for (const char* call : {"Q9AA", "Q9BB", "Q9CC", "Q9DD", "Q9EE"})
        full.addReport(report("Q1ABC", 7010.0, call));
    EXPECT_EQ(full.backlog().waiting, 3u);
    EXPECT_EQ(full.backlog().dropped, 2u);
    full.applyBatch();
    QStringList calls;
    for (int r = 0; r < full.rowCount(); ++r)
        calls << full.index(r, SpotTableModel::Call).data().toString();
    EXPECT_EQ(calls, QStringList({"Q9CC", "Q9DD", "Q9EE"}));
    // Applying a batch empties the queue but does not reset the number dropped.
    EXPECT_EQ(full.backlog().dropped, 2u);
}

TEST_F(SpotTableRows, aRowTellsOfItsGradeAndOfItsFirstValidOnce)
{
    QSignalSpy graded(&model, &SpotTableModel::rowGraded);
    QSignalSpy valid(&model, &SpotTableModel::rowBecameValid);
    // Passes from "?" to valid inside one batch, and only the grade it ends with is told.
    skimmed(5, 14025.0, "Q9XYZ");
    model.applyBatch();
    ASSERT_EQ(valid.count(), 1);
    ASSERT_EQ(graded.count(), 1); // once per batch, as the row stands
    const auto row = valid[0][0].value<GradedRow>();
    EXPECT_EQ(row.call, "Q9XYZ");
    EXPECT_EQ(row.grade, SpotGrade::Valid);
    EXPECT_TRUE(row.firstValid);
    EXPECT_EQ(row.band, Band::B20m);

    // Busted by a much better heard neighbour, then valid again once it ends:
    // graded each time, but valid for the first time only once.
    seconds = 60;
    // Fifteen skimmers, Q10SK-# to Q24SK-#, are exactly three times the five that heard Q9XYZ, and
    // 0.1 kHz is near enough, so the older row is busted.
    skimmed(15, 14025.1, "Q9XYA", 10);
    model.applyBatch();
    EXPECT_EQ(model.index(rowOf("Q9XYZ"), 0).data(SpotRowRoles::Grade).toInt(), int(SpotGrade::Busted));
    EXPECT_EQ(model.index(rowOf("Q9XYZ"), 0).data(SpotRowRoles::LikelyCall).toString(), "Q9XYA");
    seconds = 120;
    // A skimmer already counted reports again: the number stays at five and the bust holds, but
    // the row now lives until 720 s.
    skimmed(1, 14025.0, "Q9XYZ", 1);
    model.applyBatch();
    // Q9XYA was last heard at 60 s and ends here, which frees Q9XYZ from its bust and makes it
    // valid again.
    seconds = 660;
    model.expireNow();
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(text(0, SpotTableModel::Grade), "V");
    EXPECT_EQ(valid.count(), 2); // Q9XYA's own
    QStringList told;
    for (const auto& args : graded) {
        const auto g = args[0].value<GradedRow>();
        told << QString::fromLatin1(g.call) + ' ' + gradeLetter(g.grade) + (g.firstValid ? " first" : "");
    }
    // In the second batch the new row is told before the one it busts. The last entry lacks
    // "first", as Q9XYZ had been valid before.
    EXPECT_EQ(told, QStringList({"Q9XYZ V first", "Q9XYA V first", "Q9XYZ B", "Q9XYZ V"}));
}

// A human spot no skimmer has heard is told too, "?" and what it is needed
// for: a needed spot is alerted at any grade but B.
TEST_F(SpotTableRows, aNewRowIsToldWithItsFirstGradeNotYetGradedIncluded)
{
    // Answers the same for any spot, so the needed value in the signal can only have come through
    // the lookup.
    model.setNeededLookup([](const QByteArray&, Band, Mode, const QString&) {
        return Needed::NewCountry;
    });
    QSignalSpy graded(&model, &SpotTableModel::rowGraded);
    add("Q1ABC", 14025.0, "Q9XYZ");
    model.applyBatch();
    // The row keeps the grade it starts with, so this signal comes from its being new and not from
    // a change of grade.
    ASSERT_EQ(graded.count(), 1);
    const auto row = graded[0][0].value<GradedRow>();
    EXPECT_EQ(row.grade, SpotGrade::Unknown);
    EXPECT_EQ(row.needed, Needed::NewCountry);
    add("Q1DEF", 14025.0, "Q9XYZ"); // the same row, still "?": nothing new to tell
    model.applyBatch();
    EXPECT_EQ(graded.count(), 1);
}

TEST_F(SpotTableRows, neededFollowsTheLog)
{
    EXPECT_FALSE(model.hasNeededLookup());
    add("Q1ABC", 14025.0, "Q9XYZ");
    model.applyBatch();
    EXPECT_EQ(text(0, SpotTableModel::NeededColumn), "");
    // Captured by reference below, so flipping it changes the lookup's answer as working the
    // station would change the log.
    bool worked = false;
    model.setNeededLookup([&](const QByteArray&, Band, Mode, const QString&) {
        return worked ? Needed::Worked : Needed::NewCountry;
    });
    // Setting the lookup fills in rows that already exist, with no further batch.
    EXPECT_EQ(text(0, SpotTableModel::NeededColumn), "new country");
    // Made after the lookup was set, so these count only the signals that refreshNeeded causes.
    QSignalSpy graded(&model, &SpotTableModel::rowGraded);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    worked = true;
    // The model has no way to notice that the lookup answers differently, so it must be told to
    // ask again.
    model.refreshNeeded();
    EXPECT_EQ(text(0, SpotTableModel::NeededColumn), "worked");
    ASSERT_EQ(graded.count(), 1);
    // rowGraded is sent for a change in what the row is needed for, even though its grade is still
    // "?".
    EXPECT_EQ(graded[0][0].value<GradedRow>().needed, Needed::Worked);
    EXPECT_EQ(changed.count(), 1);
    model.refreshNeeded();
    EXPECT_EQ(graded.count(), 1); // nothing changed, nothing told
}

TEST_F(SpotTableRows, theFilterHidesRowsAndTheProxySortsByValue)
{
    add("Q1ABC", 50313.0, "Q9SIX");                  // 6 m, FT8 by the band plan
    add("Q1ABC", 7025.0, "Q9SEV");                   // 40 m, ?
    skimmed(3, 14025.0, "Q9XYZ");                    // 20 m, V
    skimmed(1, 14025.2, "Q9XYA", 9);                 // busted
    // 5 kHz from where Q9XYZ is valid, so the same call gets a second row, graded Q.
    add("Q1ABC", 14030.0, "Q9XYZ");                  // moved
    model.applyBatch();
    SpotFilter filter;
    filter.setBandShown(Band::B6m, false);
    model.setFilter(filter);
    // Hiding is left to the proxy: the row stays in the model and answers the Hidden role, so its
    // tooltip can still say why.
    EXPECT_TRUE(model.index(rowOf("Q9SIX"), 3).data(SpotRowRoles::Hidden).toBool());
    EXPECT_TRUE(model.index(rowOf("Q9SIX"), 3).data(Qt::ToolTipRole).toString().endsWith(
        "\nHidden: 6 m is off in the band filter"));

    SpotTableFilter proxy;
    proxy.setSourceModel(&model);
    const auto column = [&](int c) {
        QStringList out;
        for (int r = 0; r < proxy.rowCount(); ++r)
            out << proxy.index(r, c).data().toString();
        return out;
    };
    // By value 7025.0 comes before 14025.0; sorted as text, "14025.0" would come first.
    proxy.sort(SpotTableModel::Frequency);
    EXPECT_EQ(column(SpotTableModel::Frequency), QStringList({"7025.0", "14025.0", "14025.2", "14030.0"}));
    // Counts the rows the filter holds back, here Q9SIX on 6 m.
    EXPECT_EQ(proxy.hiddenCount(), 1);
    proxy.setShowHidden(true);
    EXPECT_EQ(column(SpotTableModel::Frequency),
              QStringList({"7025.0", "14025.0", "14025.2", "14030.0", "50313.0"}));
    proxy.sort(SpotTableModel::Grade, Qt::DescendingOrder);
    // Grades sort by rank and not by letter: descending gives valid, moved, not yet graded and,
    // last, busted.
    EXPECT_EQ(column(SpotTableModel::Grade), QStringList({"V", "Q", "?", "?", "B"}));

    // The filter changed: the row is shown again.
    model.setFilter(SpotFilter());
    // Turned off again so that the five rows are there because the new filter lets them through,
    // and not because hidden rows are being shown.
    proxy.setShowHidden(false);
    EXPECT_EQ(proxy.rowCount(), 5);
    EXPECT_EQ(proxy.hiddenCount(), 0);
}

TEST_F(SpotTableRows, agesSortByWhenLastHeard)
{
    add("Q1ABC", 7010.0, "Q9AA");
    seconds = 20;
    add("Q1ABC", 7020.0, "Q9BB");
    seconds = 130;
    add("Q1ABC", 7030.0, "Q9CC");
    // One batch applies reports received at 0, 20 and 130 s, so the ages must come from when each
    // was received, not from when it was applied.
    model.applyBatch();
    SpotTableFilter proxy;
    proxy.setSourceModel(&model);
    // Descending age puts the row heard longest ago first, although its time of hearing is the
    // smallest.
    proxy.sort(SpotTableModel::Age, Qt::DescendingOrder);
    QStringList calls;
    for (int r = 0; r < proxy.rowCount(); ++r)
        calls << proxy.index(r, SpotTableModel::Call).data().toString();
    EXPECT_EQ(calls, QStringList({"Q9AA", "Q9BB", "Q9CC"}));
    // Q9AA is 130 seconds old, which is 2 whole minutes.
    EXPECT_EQ(proxy.index(0, SpotTableModel::Age).data().toInt(), 2);
}

} // namespace
