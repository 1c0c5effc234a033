// SPDX-License-Identifier: GPL-3.0-or-later
// The band map's window over a model filled by the test (a
// QStandardItemModel answering the spot table's roles): what a screen
// reader finds and is told as the keyboard moves, what the keys ask for,
// the radio's line following the radio, labels kept apart at every scale,
// and the feature's settings.
#include "AccessEvents.h"
#include "BandMapFeature.h"
#include "BandChoiceDialog.h"
#include "BandMapWindow.h"
#include "IniFile.h"
#include "QtPrinters.h"
#include "RigFrequencyPoller.h"
#include "Rigctld.h"
#include "SpotRows.h"
#include "TestFiles.h"
#include "TuneFromOutside.h"

#include <QAccessible>
#include <QAccessibleEvent>
#include <QApplication>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <QScreen>

#include <cmath>
#include <memory>

namespace {

// Appends to what the model already holds, so a second call adds rows at the end and leaves
// earlier ones at their numbers. Each item gets its roles before appendRow, so a view told of the
// new row finds it complete. The model owns the items from then on.
void fill(QStandardItemModel& model, const std::vector<SpotRow>& rows)
{
    for (const SpotRow& r : rows) {
        auto* item = new QStandardItem;
        for (int role : {int(Qt::DisplayRole), int(SpotRowRoles::KHz), int(SpotRowRoles::Call),
                         int(SpotRowRoles::Band), int(SpotRowRoles::Mode),
                         int(SpotRowRoles::Grade), int(SpotRowRoles::Skimmers),
                         int(SpotRowRoles::AgeMinutes), int(SpotRowRoles::Needed),
                         int(SpotRowRoles::Hidden)})
            item->setData(roleOf(r, role), role);
        model.appendRow(item);
    }
}

// Two areas are compared as text so that a failed check prints numbers, such as "702,54 360x769".
std::string rectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
        .toStdString();
}

// The names of the items a screen reader finds in the map.
QStringList itemNames(BandMapView* view)
{
    // The list's interface is used without a null check, so a view that offers none stops the test
    // program here instead of failing one expectation.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    QStringList names;
    for (int i = 0; i < list->childCount(); ++i)
        names << list->child(i)->text(QAccessible::Name);
    return names;
}

// What a screen reader is told has the focus, by name, while it lives.
class FocusHeard
{
public:
    // The watcher captures this, so the destructor has to take it away again; left in place, it
    // would write to a dead object at the next event. Focus events for anything but a list item
    // are dropped, so the list or the window taking the focus does not count as a spot being
    // spoken.
    FocusHeard()
    {
        AccessEvents::setWatcher([this](QAccessibleEvent& event) {
            if (event.type() != QAccessible::Focus)
                return;
            QAccessibleInterface* iface = event.accessibleInterface();
            if (iface && iface->role() == QAccessible::ListItem)
                names << iface->text(QAccessible::Name);
        });
    }
    ~FocusHeard() { AccessEvents::setWatcher({}); }
    QStringList names;
};

// The model is declared before the window, so it is destroyed after it and the view never outlives
// the rows it shows. SetUp also gives the view the focus, which the key tests build on.
class BandMapWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The rows are out of frequency order on purpose, with one on 40 m and one hidden. The 20
        // m map is left with three spots: index 0 is Q1LOW, 1 is Q9XYZ and 2 is Q3TOP. Model rows
        // keep the order written here, so the two numberings differ.
        fill(model, {
                        {14025.1, "Q9XYZ", SpotGrade::Valid, 5, 2, Needed::NewBand},
                        {14010.0, "Q1LOW", SpotGrade::Busted, 1, 0},
                        {7030.0, "Q7FORTY"},
                        {14200.0, "Q2HID", SpotGrade::Valid, 3, 1, Needed::Nothing, true},
                        {14300.0, "Q3TOP", SpotGrade::Unknown, 0, 12, Needed::Worked},
                    });
        window = std::make_unique<BandMapWindow>(Band::B20m);
        window->view()->setModel(&model);
        window->resize(500, 600);
        window->show();
        window->activateWindow();
        window->view()->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    BandMapView* view() const { return window->view(); }
    QStandardItemModel model;
    std::unique_ptr<BandMapWindow> window;
};

} // namespace

TEST_F(BandMapWindowTest, aScreenReaderFindsTheBandsSpotsAsListItems)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Band Map 20m - Tarvik 16"));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Band Map 20m"));
    // Sorted by frequency, not by row, and without Q7FORTY (other band) and Q2HID (hidden). The
    // texts also cover "1 skimmer" against "no skimmers", and an age of 0 read as "under a
    // minute".
    EXPECT_EQ(itemNames(view()),
              (QStringList{"14.010.0, Q1LOW, busted, 1 skimmer, under a minute",
                           "14.025.1, Q9XYZ, valid, 5 skimmers, 2 minutes, new band",
                           "14.300.0, Q3TOP, not yet graded, no skimmers, 12 minutes, worked"}));
    // A screen reader walks the tree in several ways, and they have to agree: down by index, up by
    // parent, back to the index, and by a point on the screen. An item's middle must lead back to
    // that same item.
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* item = list->child(i);
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(item->parent(), list);
        EXPECT_EQ(list->indexOfChild(item), i);
        EXPECT_EQ(list->child(i), item) << "the same item each time it is asked for";
        EXPECT_FALSE(item->rect().isEmpty());
        EXPECT_EQ(list->childAt(item->rect().center().x(), item->rect().center().y()), item);
    }

    // A row that comes, one that goes, and one the filter hides since.
    fill(model, {{14001.0, "Q0NEW", SpotGrade::Moved, 2, 3, Needed::NewCountry}});
    // Row numbers shift here. Q0NEW was appended as row 5; once row 0 goes, Q3TOP moves from row 4
    // to row 3, which is why the next line asks for item 3.
    model.removeRow(0);                                        // Q9XYZ
    model.item(3)->setData(true, SpotRowRoles::Hidden);        // Q3TOP
    // Retried, since the view may take up model changes only after control is back in the event
    // loop.
    QTRY_COMPARE(itemNames(view()),
                 (QStringList{"14.001.0, Q0NEW, moved, 2 skimmers, 3 minutes, new country",
                              "14.010.0, Q1LOW, busted, 1 skimmer, under a minute"}));
}

TEST_F(BandMapWindowTest, keysMoveInFrequencyOrderAndTheScreenReaderHearsEachSpot)
{
    // Made after SetUp, so what was said while the window opened is not in the list.
    FocusHeard heard;
    struct Step
    {
        Qt::Key key;
        const char* call;
    };
    // With no spot chosen, the first Down lands on the lowest one. The fourth Down is pressed on
    // the highest and must stay there; Home and End then jump over the spot between.
    const Step steps[] = {
        {Qt::Key_Down, "Q1LOW"}, {Qt::Key_Down, "Q9XYZ"}, {Qt::Key_Down, "Q3TOP"},
        {Qt::Key_Down, "Q3TOP"}, {Qt::Key_Up, "Q9XYZ"},   {Qt::Key_Home, "Q1LOW"},
        {Qt::Key_End, "Q3TOP"},
    };
    QStringList expected;
    for (const Step& s : steps) {
        QTest::keyClick(view(), s.key);
        const int at = view()->currentIndex();
        // With no spot chosen there is no valid index, and the cast to size_t below would turn a
        // negative one into a huge one, so the test has to stop here.
        ASSERT_GE(at, 0);
        EXPECT_EQ(view()->spots()[std::size_t(at)].call, QString::fromLatin1(s.call));
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(view())->child(at);
        EXPECT_TRUE(item->state().focused);
        EXPECT_TRUE(item->state().selected);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(view())->focusChild(), item);
        // A name is expected only when the call differs from the last one. The seven keys thus
        // give six names: the second Q3TOP in a row adds none.
        if (expected.isEmpty() || !expected.last().contains(QString::fromLatin1(s.call)))
            expected << item->text(QAccessible::Name);
    }
    // Told once for each move; a key at the end moves nothing and says nothing.
    EXPECT_EQ(heard.names, expected);
    EXPECT_EQ(heard.names.value(1),
              QStringLiteral("14.025.1, Q9XYZ, valid, 5 skimmers, 2 minutes, new band"));
}

TEST_F(BandMapWindowTest, theSpotUnderTheKeyboardStaysAsRowsComeAndGo)
{
    // The choice has to follow the spot itself through a rebuilt list, with one spot coming in
    // below it and another going away.
    QTest::keyClick(view(), Qt::Key_End); // Q3TOP
    fill(model, {{14005.0, "Q5BELOW"}});
    // This is the model's row, where Q1LOW is second; in the view's frequency order it was first.
    model.removeRow(1); // Q1LOW
    QTRY_COMPARE(view()->spots().size(), 3u);
    EXPECT_EQ(view()->spots()[std::size_t(view()->currentIndex())].call, QStringLiteral("Q3TOP"));
}

TEST_F(BandMapWindowTest, enterAsksToTuneSAsksToSendAndEscCloses)
{
    // The spies are set up before any key is pressed, and their counts run on through the whole
    // test, so each later size includes the earlier requests.
    QSignalSpy tune(window.get(), &BandMapWindow::tuneRequested);
    QSignalSpy send(window.get(), &BandMapWindow::sendSpotRequested);
    QSignalSpy closed(window.get(), &BandMapWindow::closed);

    QTest::keyClick(view(), Qt::Key_Return); // no spot chosen yet: nothing to tune
    EXPECT_TRUE(tune.isEmpty());
    QTest::keyClick(view(), Qt::Key_Down);
    QTest::keyClick(view(), Qt::Key_Down); // Q9XYZ
    // Return and the keypad's Enter are different keys to Qt. Both must tune, hence two requests.
    QTest::keyClick(view(), Qt::Key_Return);
    QTest::keyClick(view(), Qt::Key_Enter);
    ASSERT_EQ(tune.size(), 2);
    // The map hands over a whole Spot built from the row: the frequency both as a number and as
    // text, and the mode that the band plan gives for 14025.1 kHz.
    const Spot spot = tune.first().first().value<Spot>();
    EXPECT_EQ(spot.call, QByteArray("Q9XYZ"));
    EXPECT_DOUBLE_EQ(spot.kHz, 14025.1);
    EXPECT_EQ(spot.frequency, QByteArray("14025.1"));
    EXPECT_EQ(spot.mode, BandPlan::modeAt(14025.1));
    EXPECT_EQ(spot.band, Band::B20m);

    QTest::keyClick(view(), Qt::Key_S);
    ASSERT_EQ(send.size(), 1);
    // The signal carries the frequency in kHz first and the call second.
    EXPECT_DOUBLE_EQ(send.first().at(0).toDouble(), 14025.1);
    EXPECT_EQ(send.first().at(1).toString(), QStringLiteral("Q9XYZ"));

    // A click chooses the spot under the mouse, a double click tunes to it.
    const QRect top = view()->labelRect(2);
    QTest::mouseClick(view(), Qt::LeftButton, {}, top.center());
    EXPECT_EQ(view()->spots()[std::size_t(view()->currentIndex())].call, QStringLiteral("Q3TOP"));
    // The label's place is asked for after the click above, so it is right even if choosing Q3TOP
    // moved the view. The whole double click must add exactly one request, making three.
    QTest::mouseDClick(view(), Qt::LeftButton, {}, view()->labelRect(0).center());
    ASSERT_EQ(tune.size(), 3);
    EXPECT_EQ(tune.last().first().value<Spot>().call, QByteArray("Q1LOW"));
    // A click on an empty place keeps the choice made before; it does not clear it.
    QTest::mouseClick(view(), Qt::LeftButton, {}, QPoint(1, view()->height() - 2)); // nothing there
    EXPECT_EQ(view()->spots()[std::size_t(view()->currentIndex())].call, QStringLiteral("Q1LOW"));

    // Esc closes the window without destroying it, so it can still be asked whether it is visible.
    // The signal names the band, which tells a listener whose map has closed.
    QTest::keyClick(view(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(closed.size(), 1);
    EXPECT_EQ(closed.first().first().value<Band>(), Band::B20m);
}

TEST_F(BandMapWindowTest, theRadiosLineFollowsTheRadioAsItTunes)
{
    EXPECT_EQ(view()->radioLineY(), std::nullopt);
    // Zoomed in to 21.875 kHz about the middle of the band.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(view(), Qt::Key_Plus);
    // Each + halves the span: 350 kHz, the width of 20 m, divided by 2 four times is 21.875.
    ASSERT_DOUBLE_EQ(view()->scale().spanKHz(), 21.875);

    struct Case
    {
        // In hertz, while the scale and the spots count in kHz; no value means that the radio's
        // frequency is not known.
        std::optional<qint64> hz;
        bool drawn;
    };
    // The order matters, as each step starts from the view the last one left. The second moves by
    // 1 kHz only, the jump to 14300 is far wider than the 21.875 kHz shown and makes the view
    // move, and the last brings the line back after it was gone.
    const Case tuning[] = {
        {14030000, true}, {14031000, true}, {14025100, true}, {14300000, true},
        {7030000, false}, // another band: not on this map
        {std::nullopt, false}, // rigctld gone: no line
        {14001000, true},
    };
    // The last line position drawn. The steps without a line leave it alone, and the 14031000 step
    // can rely on it because the step before it is drawn.
    std::optional<int> before;
    for (const Case& c : tuning) {
        view()->setRadioFrequency(c.hz);
        const std::optional<int> y = view()->radioLineY();
        EXPECT_EQ(y.has_value(), c.drawn) << (c.hz ? *c.hz : 0);
        if (!y)
            continue;
        const double kHz = double(*c.hz) / 1000.0;
        // Wherever the radio goes within the band, the view has to go with it, and the line has to
        // lie strictly inside the widget.
        EXPECT_TRUE(view()->scale().inView(kHz)) << kHz;
        EXPECT_GT(*y, 0);
        EXPECT_LT(*y, view()->height());
        // Higher frequencies lie further down the map, so y grows with frequency.
        if (c.hz == 14031000) { // a little higher, the view still: the line moves down
            EXPECT_GT(*y, *before);
        }
        before = y;
    }
    // A screen reader hears what is shown and where the radio is.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(view())->text(QAccessible::Description),
              QStringLiteral("14000.0 to 14021.9 kHz shown, radio on 14.001.0"));
    // Zooming out keeps the radio in view.
    QTest::keyClick(view(), Qt::Key_Minus);
    EXPECT_TRUE(view()->scale().inView(14001.0));
    // One - undoes one +: 21.875 x 2 = 43.75.
    EXPECT_DOUBLE_EQ(view()->scale().spanKHz(), 43.75);
}

TEST_F(BandMapWindowTest, crowdedLabelsStayApartAndInsideAtEveryScale)
{
    model.clear();
    std::vector<SpotRow> crowd;
    static const char* calls[] = {"Q1AA", "Q1AB", "Q1AC", "Q1AD", "Q1AE", "Q1AF"};
    // Six spots only 100 Hz apart, 14025.0 to 14025.5, so labels drawn exactly at their
    // frequencies would lie on top of each other.
    for (int i = 0; i < 6; ++i)
        crowd.push_back({14025.0 + 0.1 * i, calls[i]});
    fill(model, crowd);
    view()->refresh();
    for (int pixels : {12, 18, 24}) { // 100, 150 and 200 %
        QFont font = view()->font();
        font.setPixelSize(pixels);
        view()->setFont(font);
        // The window takes the size the view asks for with the new font, and the retry waits until
        // the layout has passed it on; label places read sooner could belong to the old size.
        window->resize(view()->sizeHint());
        QTRY_COMPARE(view()->size(), view()->sizeHint());
        std::vector<QRect> rects;
        for (int i = 0; i < 6; ++i) {
            const QRect r = view()->labelRect(i);
            ASSERT_FALSE(r.isEmpty()) << pixels;
            EXPECT_TRUE(view()->rect().contains(r)) << pixels << " px, label " << i;
            EXPECT_GE(r.height(), view()->fontMetrics().height());
            // Each label is held against those before it, which covers each pair once.
            for (const QRect& other : rects)
                EXPECT_FALSE(r.intersects(other)) << pixels << " px, label " << i;
            rects.push_back(r);
        }
        // The height asked for has to grow with the font: at least 30 lines of text, whatever the
        // scale.
        EXPECT_GE(view()->sizeHint().height(), 30 * view()->fontMetrics().height());
    }
}

TEST_F(BandMapWindowTest, aBandFullOfSpotsShowsEveryLabelApartAndTheKeyboardsSpotInView)
{
    // A skimmer's hour: 60 spots within 14000-14100 kHz, on 500 px.
    model.clear();
    std::vector<SpotRow> crowd;
    // Rows are built from plain C strings, so the generated calls are kept here while the rows are
    // made from them.
    std::vector<QByteArray> calls;
    for (int i = 0; i < 60; ++i)
        calls.push_back(QByteArray("Q") + QByteArray::number(i) + "SK");
    for (int i = 0; i < 60; ++i)
        crowd.push_back({14000.0 + std::round(std::fmod(i * 37.3, 100.0) * 10) / 10,
                         calls[std::size_t(i)].constData()});
    fill(model, crowd);
    window->hide();
    // A new window, because the zoom at opening is under test: this one meets the crowd when it is
    // first given the model, while the fixture's window had opened on three spots.
    auto fresh = std::make_unique<BandMapWindow>(Band::B20m);
    fresh->view()->setModel(&model);
    fresh->resize(400, 500);
    fresh->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fresh.get()));
    BandMapView* map = fresh->view();
    fresh->activateWindow();
    map->setFocus();

    // Checks the view as it stands at the time of the call: a spot has a label exactly when its
    // frequency is in view, and the labels shown are inside the map and clear of each other. At
    // least one must be shown, or a view of an empty stretch would pass.
    auto labelsApart = [&](const char* when) {
        std::vector<QRect> rects;
        int shown = 0;
        for (int i = 0; i < int(map->spots().size()); ++i) {
            const QRect r = map->labelRect(i);
            const bool inView = map->scale().inView(map->spots()[std::size_t(i)].kHz);
            EXPECT_EQ(!r.isEmpty(), inView) << when << ": every spot shown is labelled, " << i;
            if (r.isEmpty())
                continue;
            ++shown;
            EXPECT_TRUE(map->rect().contains(r)) << when << ", label " << i;
            for (const QRect& other : rects)
                EXPECT_FALSE(r.intersects(other)) << when << ", label " << i;
            rects.push_back(r);
        }
        EXPECT_GT(shown, 0) << when;
    };
    labelsApart("opened");
    EXPECT_LT(map->scale().spanKHz(), 100) << "opened on fewer kHz than the crowd spans";

    // The keyboard goes through the band: its spot is always labelled.
    for (int i = 0; i < 60; ++i) {
        QTest::keyClick(map, Qt::Key_Down);
        ASSERT_FALSE(map->labelRect(map->currentIndex()).isEmpty()) << i;
    }
    labelsApart("at the top spot");
    // - zooms out only as far as the labels fit; + still zooms in.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(map, Qt::Key_Minus);
    labelsApart("zoomed out");
    // How far out the map can go depends on the font's height, so the span is read here, not
    // written as a number; only the halving by + is fixed.
    const double span = map->scale().spanKHz();
    QTest::keyClick(map, Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(map->scale().spanKHz(), span / 2);
    labelsApart("zoomed in");
    // The radio tuned far off: it is shown, with the spots about it.
    QTest::keyClick(map, Qt::Key_Escape);
    // Closing by Esc has left the window and its view alive, so the same map is shown again and
    // then told of the radio.
    fresh->show();
    map->setRadioFrequency(14040000);
    labelsApart("with the radio");
}

namespace {

// Each test gets its own directory for the settings, so none sees another's file. The features are
// made in the tests with mainWindow as their parent window, and being locals they are gone before
// it is.
class BandMapFeatureTest : public ::testing::Test
{
protected:
    QString iniPath() const { return dir.filePath(QStringLiteral("Tarvik16.ini")); }
    void load(BandMapFeature& feature)
    {
        // Opened anew for each load and save, so what a test reads back has been through the file
        // and not just through memory.
        TIniFile ini(iniPath());
        feature.load(ini);
    }
    void save(const BandMapFeature& feature)
    {
        TIniFile ini(iniPath());
        // The settings go into the object that Update hands to the lambda, so the write happens
        // inside the update.
        ini.Update([&](TIniFile& held) { feature.save(held); });
    }
    QStringList titles(const BandMapFeature& feature) const
    {
        QStringList list;
        for (QWidget* w : feature.windows())
            list << w->windowTitle();
        return list;
    }
    QTemporaryDir dir;
    QWidget mainWindow;
};

} // namespace

TEST_F(BandMapFeatureTest, theOpenMapsAreKeptAndOpenAgainAtStart)
{
    // No [Band Map] section yet: the first load has to open nothing. The poller takes its port
    // from here but stays idle, as no map is open to need it.
    putFile(iniPath(), "[Rig Control]\nHost=127.0.0.1\nPort=4999\n");
    {
        BandMapFeature feature(&mainWindow);
        load(feature);
        EXPECT_TRUE(feature.windows().isEmpty());
        EXPECT_EQ(feature.poller().port(), 4999);
        EXPECT_FALSE(feature.poller().isRunning());
        save(feature);
        EXPECT_EQ(fileBytes(iniPath()), "[Rig Control]\nHost=127.0.0.1\nPort=4999\n")
            << "nothing written while nothing changed";

        std::optional<Band> offered;
        // The chooser takes the place of the dialog. It holds answer by reference, so changing the
        // variable decides what the next click chooses.
        std::optional<Band> answer = Band::B40m;
        feature.setChooser([&](std::optional<Band> radioBand) {
            offered = radioBand;
            return answer;
        });
        feature.BandMapClick();
        answer = Band::B20m;
        feature.BandMapClick();
        feature.BandMapClick(); // open already: one window a band
        answer = std::nullopt;       // the dialog cancelled
        feature.BandMapClick();
        EXPECT_EQ(offered, std::nullopt); // no radio known
        EXPECT_EQ(titles(feature), (QStringList{"Band Map 40m - Tarvik 16",
                                                "Band Map 20m - Tarvik 16"}));
        EXPECT_TRUE(feature.poller().isRunning());
        // The program ends: its window closes, the maps go with it, and
        // they are still the ones to open at the next start.
        mainWindow.show();
        // The maps are hidden along with the main window but stay in the feature's list, so
        // windowOf still finds one and save still writes both. An operator closing a single map is
        // treated differently, as the second half shows.
        mainWindow.close();
        QTRY_VERIFY(!feature.windowOf(Band::B20m)->isVisible());
        save(feature);
    }
    // The bands are written in the order the maps were opened, not by frequency.
    EXPECT_TRUE(fileBytes(iniPath()).contains("[Band Map]\nOpen=40m,20m\n"))
        << fileBytes(iniPath()).toStdString();

    BandMapFeature again(&mainWindow);
    QStandardItemModel model;
    fill(model, {{7030.0, "Q7FORTY"}});
    load(again);
    // The maps were opened by load, before there was a model, so setModel has to reach windows
    // that already exist.
    again.setModel(&model);
    ASSERT_EQ(titles(again), (QStringList{"Band Map 40m - Tarvik 16", "Band Map 20m - Tarvik 16"}));
    EXPECT_EQ(itemNames(again.windowOf(Band::B40m)->view()).size(), 1);
    EXPECT_TRUE(again.windowOf(Band::B40m)->isVisible());

    // The operator closes one: it stays closed at the next start.
    again.windowOf(Band::B40m)->close();
    // Closed by itself while the main window stays, the map leaves the feature's list, and so the
    // saved one.
    QTRY_COMPARE(titles(again), QStringList{"Band Map 20m - Tarvik 16"});
    save(again);
    EXPECT_TRUE(fileBytes(iniPath()).contains("[Band Map]\nOpen=20m\n"));
    again.windowOf(Band::B20m)->close();
    QTRY_VERIFY(again.windows().isEmpty());
    // Polling lasts only as long as some map is open; the last one closing ends it.
    EXPECT_FALSE(again.poller().isRunning());
    save(again);
    // An empty list is still written, replacing the "Open=20m" saved before; otherwise that map
    // would come back at the next start.
    EXPECT_TRUE(fileBytes(iniPath()).contains("[Band Map]\nOpen=\n"));
}

TEST_F(BandMapFeatureTest, whatAMapAsksForIsPassedOn)
{
    BandMapFeature feature(&mainWindow);
    QStandardItemModel model;
    fill(model, {{14025.1, "Q9XYZ"}});
    feature.setModel(&model);
    QSignalSpy tune(&feature, &BandMapFeature::tuneRequested);
    QSignalSpy send(&feature, &BandMapFeature::sendSpotRequested);
    // The keys go to the map's view, but the spies listen to the feature: each request has to pass
    // from view to window to feature with its arguments unchanged, and just once.
    BandMapView* view = feature.open(Band::B20m)->view();
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_S);
    ASSERT_EQ(tune.size(), 1);
    EXPECT_EQ(tune.first().first().value<Spot>().call, QByteArray("Q9XYZ"));
    ASSERT_EQ(send.size(), 1);
    EXPECT_EQ(send.first().at(1).toString(), QStringLiteral("Q9XYZ"));
}

TEST_F(BandMapFeatureTest, everyOpenMapFollowsTheRadioThroughRigctld)
{
    Rigctld rigctld;
    ASSERT_TRUE(rigctld.start()) << "rigctld (libhamlib-utils) is needed";
    // The port is known only once rigctld has started, so the settings are written after that and
    // before load reads them.
    putFile(iniPath(), QStringLiteral("[Rig Control]\nHost=127.0.0.1\nPort=%1\n")
                           .arg(rigctld.port())
                           .toLatin1());
    BandMapFeature feature(&mainWindow);
    load(feature);
    // Polling more often keeps the waits below short.
    feature.poller().setInterval(50);
    BandMapView* twenty = feature.open(Band::B20m)->view();
    BandMapView* forty = feature.open(Band::B40m)->view();
    // The change is made at rigctld's own port, past the feature, so the maps can learn of it only
    // by polling.
    auto tune = [&](qint64 hz) { return tuneFromOutside(rigctld.port(), hz); };
    ASSERT_TRUE(tune(14030000));
    QTRY_COMPARE_WITH_TIMEOUT(twenty->radioFrequency(), std::optional<qint64>(14030000), 10000);
    EXPECT_TRUE(twenty->radioLineY().has_value());
    // Checked without a further wait: both maps have to be told in the same round. The 40 m map
    // knows the frequency too and merely draws no line, as 14030 kHz is not on its band.
    EXPECT_EQ(forty->radioFrequency(), std::optional<qint64>(14030000));
    EXPECT_FALSE(forty->radioLineY().has_value()) << "not on 40 m";
    EXPECT_EQ(feature.radioBand(), Band::B20m);

    ASSERT_TRUE(tune(7012300));
    QTRY_COMPARE_WITH_TIMEOUT(forty->radioFrequency(), std::optional<qint64>(7012300), 10000);
    EXPECT_TRUE(forty->radioLineY().has_value());
    EXPECT_FALSE(twenty->radioLineY().has_value());
    EXPECT_EQ(feature.radioBand(), Band::B40m);

    // rigctld goes: no line anywhere, and no box.
    rigctld.stop();
    // A lost connection has to clear the frequency, not leave the last one standing, and must not
    // stop the operator with a message box.
    QTRY_COMPARE_WITH_TIMEOUT(forty->radioFrequency(), std::nullopt, 10000);
    EXPECT_FALSE(forty->radioLineY().has_value());
    EXPECT_EQ(feature.radioBand(), std::nullopt);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(BandMapFeatureTest, aMapOpensWhollyOnTheScreenBesideTheMainWindow)
{
    // The screen less its panels, so the positions below fit whatever screen the test runs on.
    const QRect available = mainWindow.screen()->availableGeometry();
    struct Case
    {
        const char* what;
        QRect main; // the main window's client area
        bool right; // the map to its right, else to its left
        bool mapFirst = false; // the map opened before the main window shows (at start)
    };
    // In the second case about 10 pixels are left on the right, too few for a map, so it has to go
    // left. In the third the main window starts 100 pixels above the bottom, so a map aligned with
    // its top would run off the screen and has to be moved up.
    const Case cases[] = {
        {"room to the right", QRect(available.left() + 10, available.top() + 40, 300, 300), true},
        {"the main window at the right edge",
         QRect(available.right() - 300, available.top() + 40, 290, 200), false},
        {"the main window low on the screen",
         QRect(available.left() + 10, available.bottom() - 100, 300, 80), true},
        {"opened at start, before the main window",
         QRect(available.left() + 10, available.top() + 40, 300, 300), true, true},
    };
    for (const Case& c : cases) {
        mainWindow.setGeometry(c.main);
        BandMapFeature feature(&mainWindow);
        // For the start case the map is opened while the main window is still hidden; it must end
        // up beside it all the same once both are shown.
        BandMapWindow* map = c.mapFirst ? feature.open(Band::B20m) : nullptr;
        mainWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
        if (!map)
            map = feature.open(Band::B20m);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(map));
        // Beside it: no more than a frame's width between them.
        auto gap = [&] {
            // QRect::right() is the last column inside the rectangle, so windows that just touch
            // give 1, and a negative gap means that they overlap.
            return c.right ? map->frameGeometry().left() - mainWindow.frameGeometry().right()
                           : mainWindow.frameGeometry().left() - map->frameGeometry().right();
        };
        // Retried, because a window manager may move windows and add their frames some time after
        // they are shown.
        QTRY_VERIFY(gap() >= 0 && gap() <= 20);
        const QRect at = map->frameGeometry();
        EXPECT_TRUE(available.contains(at)) << c.what << ": " << rectText(at) << " on "
                                            << rectText(available);
        EXPECT_GE(map->width(), std::min(BandMapWindow::MinWidth, available.width())) << c.what;
        // Four fifths of the available height, frame included; the 1 allows for rounding down.
        EXPECT_GE(at.height(), available.height() * 8 / 10 - 1) << c.what;
        map->close();
        mainWindow.hide();
    }
}

// The same rules with fixed numbers, free of any real screen or window manager. The frame is added
// round the client area: 2 at the left, right and bottom, 24 at the top.
TEST(BandMapPlacement, whollyWithinTheAvailableAreaWithItsFrame)
{
    const QRect screen(0, 30, 1280, 994); // a panel above
    const QMargins frame(2, 24, 2, 2);
    struct Case
    {
        const char* what;
        QRect main;
        QRect expected; // the client area
    };
    // The height is 80 % of 994, so 795, less 26 of frame: 769. To the right, x is 700 + 2 = 702;
    // to the left, 438 + 360 + 2 ends at 800, where the main window begins. Held up, 253 + 769 + 2
    // = 1024 is the bottom of the area. With no main window, the map goes to the right edge: 918 +
    // 360 + 2 = 1280.
    const Case cases[] = {
        {"to the right", QRect(0, 30, 700, 600), QRect(702, 54, 360, 769)},
        {"to the left", QRect(800, 100, 480, 600), QRect(438, 124, 360, 769)},
        {"no room either side: at the right edge", QRect(200, 30, 900, 600),
         QRect(918, 54, 360, 769)},
        {"held up from the bottom", QRect(0, 900, 500, 100), QRect(502, 253, 360, 769)},
        {"no main window shown", QRect(), QRect(918, 54, 360, 769)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rectText(BandMapWindow::placement(screen, c.main, frame, 300)),
                  rectText(c.expected))
            << c.what;
    // A narrow screen: as wide as it is, and no wider.
    EXPECT_EQ(rectText(BandMapWindow::placement(QRect(0, 0, 320, 480), QRect(), frame, 500)),
              rectText(QRect(2, 24, 316, 358)));
}

TEST(BandChoice, offersTheRadiosBandElseTwentyMetres)
{
    EXPECT_EQ(BandChoiceDialog(std::nullopt).band(), Band::B20m);
    EXPECT_EQ(BandChoiceDialog(Band::B40m).band(), Band::B40m);
    // A radio outside the bands on offer counts like no radio at all.
    EXPECT_EQ(BandChoiceDialog(Band::Other).band(), Band::B20m);
    BandChoiceDialog late(std::nullopt);
    late.setRadioBand(Band::B15m); // the radio is heard while it is open
    EXPECT_EQ(late.band(), Band::B15m);
}
