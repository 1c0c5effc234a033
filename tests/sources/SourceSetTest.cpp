// SPDX-License-Identifier: GPL-3.0-or-later
// The set of background sources on stand-in nodes (nodesim's TCP node on
// 127.0.0.1): each logs in with its own call, hands on its spots, and one
// that is dropped comes back while the other goes on.
#include "SourceSet.h"
#include "FastNodeTiming.h"
#include "QtPrinters.h"
#include "SourceTableModel.h"
#include "TcpNode.h"
#include "TryMacros.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using NodeSim::TcpNode;
using NodeSim::TcpNodeOptions;
using State = BackgroundSource::State;

constexpr int Patience = 15000; // ms for anything to arrive

// What a node sends to its caller, as one step for each spot. The calls run from Q9X1 to Q9X
// followed by the number of spots, so a test can tell by the last call that everything came
// through.
std::vector<NodeSim::SessionStep> spotSession(const QByteArray& prefix, int spots)
{
    std::vector<NodeSim::SessionStep> steps;
    for (int n = 1; n <= spots; ++n)
        steps.push_back({"DX de " + prefix + ":     14025.0  Q9X" + QByteArray::number(n) +
                             "        CW 12 dB 25 WPM CQ  1234Z\r\n",
                         0});
    return steps;
}

// The port number is read at the moment of the call, so the tests let the node listen first.
QString nodePath(const TcpNode& node)
{
    return QStringLiteral("telnet://127.0.0.1:%1").arg(node.port());
}

// Real TCP connections on the local host, so results are waited for and not stepped through with a
// virtual clock. The order of the members matters: fastNodes is made before the set and outlives
// it, while watch goes before the set, which cuts the report connection before the sources are
// torn down.
class SourceSetTest : public ::testing::Test
{
protected:
    // Reports are sorted by port as they come, so that each source can be checked by itself though
    // all share one signal.
    void SetUp() override
    {
        QObject::connect(&set, &SourceSet::report, &watch,
                         [this](const SpotReport& r) { reports[r.comNumber] << r; });
    }

    // COM2 the Monitor port's node, the others as given; every one logs in
    // as Q1OPR, COM5 with a start-up command.
    SourceSet::Environment environment(const QMap<std::uint16_t, QString>& paths)
    {
        SourceSet::Environment env;
        QMap<std::uint16_t, QString> mappings = paths;
        // Inserted after the given paths, so port 2 is the Monitor port's whatever a test passes.
        mappings.insert(2, QStringLiteral("telnet://127.0.0.1:1"));
        env.names.setMappings(mappings);
        // Giving every port the same call forces the set to tell them apart. The command on COM5
        // alone lets a test see that it follows the login.
        for (const std::uint16_t n : mappings.keys())
            env.profiles.setLogin(n, NodeLogin{"Q1OPR", n == 5 ? QList<QByteArray>{"set/page 0"}
                                                               : QList<QByteArray>{}});
        env.monitorComNumber = 2;
        return env;
    }
    // Starts from no choices, so a port that is not named counts as not chosen. That is how a
    // later call takes a source away.
    static SourceChoices choose(const QMap<std::uint16_t, SourceKind>& kinds)
    {
        SourceChoices choices;
        for (auto it = kinds.cbegin(); it != kinds.cend(); ++it)
            choices.set(it.key(), it.value());
        return choices;
    }
    // Takes the row of the table, not the port number, and reads the text the operator would see.
    QString stateOf(int row) const
    {
        return set.model()->index(row, SourceTableModel::StateColumn).data().toString();
    }

    FastNodeTiming fastNodes;
    SourceSet set;
    QObject watch;
    QMap<std::uint16_t, QList<SpotReport>> reports;
};

TEST_F(SourceSetTest, eachNodeLogsInWithItsOwnCallAndTheDroppedOneComesBackAlone)
{
    TcpNodeOptions options;
    TcpNode human(spotSession("Q2AAA", 3), options);
    TcpNode skimmer(spotSession("Q3BBB-#", 3), options);
    ASSERT_TRUE(human.listen());
    ASSERT_TRUE(skimmer.listen());
    // COM2 gets a kind below as well, to show that being the Monitor port outweighs the choice.
    set.setEnvironment(environment({{5, nodePath(human)}, {6, nodePath(skimmer)}}));
    set.setChoices(
        choose({{2, SourceKind::Node}, {5, SourceKind::Node}, {6, SourceKind::Skimmer}}));
    EXPECT_EQ(set.source(2), nullptr) << "the Monitor port is not opened twice";
    ASSERT_EQ(set.sources().size(), 2);
    EXPECT_EQ(set.source(5)->status().state, State::Off) << "nothing runs before start()";

    set.start();
    // Both nodes must have delivered everything before their logins are compared, as the two
    // sessions run side by side in no fixed order.
    QTRY_VERIFY_WITH_TIMEOUT(reports[5].size() == 3 && reports[6].size() == 3, Patience);
    // The human node after the Monitor port's node adapts; the skimmer feed
    // keeps the call.
    EXPECT_EQ(human.logins(), QList<QByteArray>{"Q1OPR-1"});
    // (Between the telnet answers.)
    EXPECT_TRUE(human.received().contains("Q1OPR-1\r\nset/page 0\r\n"));
    // The line end makes this exact: "Q1OPR-1" followed by CR LF does not contain "Q1OPR" followed
    // by CR LF, so the check fails only if the bare call was sent.
    EXPECT_FALSE(human.received().contains("Q1OPR\r\n"));
    EXPECT_EQ(skimmer.logins(), QList<QByteArray>{"Q1OPR"});
    EXPECT_TRUE(skimmer.received().contains("Q1OPR\r\n"));
    EXPECT_FALSE(skimmer.received().contains("Q1OPR-"));
    EXPECT_EQ(reports[5].first().sourceKind, SourceKind::Node);
    EXPECT_EQ(reports[6].first().sourceKind, SourceKind::Skimmer);
    EXPECT_EQ(reports[6].last().spot.call, "Q9X3");

    const auto* model = set.model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(0, SourceTableModel::SourceColumn).data(), "COM5");
    EXPECT_EQ(model->index(1, SourceTableModel::KindColumn).data(), "Skimmer");
    EXPECT_EQ(model->index(1, SourceTableModel::AddressColumn).data(), nodePath(skimmer));
    EXPECT_EQ(stateOf(0), "On");
    // The three spots have just arrived, so all of them fall within the last minute.
    EXPECT_EQ(model->index(1, SourceTableModel::RateColumn).data(), 3);
    EXPECT_EQ(model->index(1, SourceTableModel::LastLineColumn).data().toString(),
              "DX de Q3BBB-#:     14025.0  Q9X3        CW 12 dB 25 WPM CQ  1234Z");

    // The human node drops the call; the skimmer feed goes on meanwhile.
    QList<State> skimmerStates;
    // Every change is recorded from here on, once both links are up. Looking at the state now and
    // then could miss a short loss.
    QObject::connect(set.source(6), &BackgroundSource::statusChanged, &watch,
                     [&] { skimmerStates << set.source(6)->status().state; });
    QList<State> humanStates;
    QObject::connect(set.source(5), &BackgroundSource::statusChanged, &watch,
                     [&] { humanStates << set.source(5)->status().state; });
    human.dropCaller();
    skimmer.send("DX de Q3BBB-#:     7025.0  Q9X4        CW 9 dB 22 WPM CQ  1235Z\r\n");
    // The skimmer's fourth spot must arrive whatever the human node's source is doing about its
    // lost link.
    QTRY_VERIFY_WITH_TIMEOUT(reports[6].size() == 4, Patience);
    QTRY_VERIFY_WITH_TIMEOUT(human.logins().size() == 2, Patience);
    QTRY_COMPARE_WITH_TIMEOUT(set.source(5)->status().state, State::Back, Patience);
    EXPECT_TRUE(humanStates.contains(State::Lost));
    // The second login uses the adapted call again; coming back does not hand out another SSID.
    EXPECT_EQ(human.logins(), (QList<QByteArray>{"Q1OPR-1", "Q1OPR-1"}));
    EXPECT_TRUE(skimmerStates.isEmpty()) << "the skimmer feed never noticed";
    EXPECT_EQ(skimmer.connections(), 1);
    // Shows that the restored session carries spots and is not just marked as back.
    human.send("DX de Q2AAA:     21025.0  Q9X5        599  1236Z\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(reports[5].size() == 4, Patience);
}

TEST_F(SourceSetTest, aNewChoiceRestartsOnlyTheSourcesItChanges)
{
    // An empty session: these nodes send no spots, as the test looks only at who is connected.
    TcpNode first({}, TcpNodeOptions{});
    TcpNode second({}, TcpNodeOptions{});
    ASSERT_TRUE(first.listen());
    ASSERT_TRUE(second.listen());
    set.setEnvironment(environment({{5, nodePath(first)}, {7, nodePath(second)}}));
    set.setChoices(choose({{5, SourceKind::Skimmer}}));
    set.start();
    QTRY_VERIFY_WITH_TIMEOUT(first.callerLoggedIn(), Patience);
    // Kept to compare addresses later: the same pointer means the source went on, not that a new
    // one with the same settings took its place.
    BackgroundSource* kept = set.source(5);

    set.setChoices(choose({{5, SourceKind::Skimmer}, {7, SourceKind::Skimmer}}));
    EXPECT_EQ(set.source(5), kept);
    QTRY_VERIFY_WITH_TIMEOUT(second.callerLoggedIn(), Patience);
    // The count covers the node's whole life, so 1 means that COM5 was never dropped and dialled
    // again.
    EXPECT_EQ(first.connections(), 1);
    EXPECT_EQ(set.model()->rowCount(), 2);

    // Another kind is another source; a port no longer chosen ends.
    set.setChoices(choose({{5, SourceKind::Node}}));
    ASSERT_EQ(set.sources().size(), 1);
    EXPECT_EQ(set.source(5)->config().kind, SourceKind::Node);
    // The replacement with the new kind makes the second connection. Asking for the login too
    // makes sure it is up and not just begun.
    QTRY_VERIFY_WITH_TIMEOUT(first.connections() == 2 && first.callerLoggedIn(), Patience);
    // The node learns of the hang-up over the network, so this has to be waited for although the
    // source is already gone from the set.
    QTRY_VERIFY_WITH_TIMEOUT(!second.callerLoggedIn(), Patience);
    EXPECT_EQ(set.model()->rowCount(), 1);
}

} // namespace
