// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader learns of the main window: the status fields' names
// and values and their changes, the pane keys, the caret line of a list
// window, the focus after a command, and a window that never hides a field.
#include "MainWindowFixture.h"
#include "TryMacros.h"

#include "AccessibleEvents.h"
#include "ComPort.h"
#include "ComPortNames.h"
#include "Kxmemo16.h"
#include "Pty.h"
#include "SpeechControl.h"
#include "PaneCycle.h"
#include "SpeechEngine.h"
#include "SourcesWindow.h"
#include "SpotTableFeature.h"
#include "SpotTableWindow.h"
#include "SpotFeatures.h"
#include "Terminal.h"
#include "TestHook.h"
#include "Trvabout.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <set>

namespace {

class Access : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(pty.isValid());
        writeSettings("[Ports]\nCOM1=" + pty.slavePath().toLocal8Bit() + "\n");
        start();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        if (window)
            window->ApdComPort1->SetOpen(false);
        MainWindowTest::TearDown();
    }

    QWidget* focus() const { return QApplication::focusWidget(); }

    Pty pty;
};

// A screen reader reads a field as its name and its value, also through the
// field's text.
void expectField(QWidget* field, const QString& name, const QString& value)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(field);
    ASSERT_NE(a, nullptr) << name.toStdString();
    // A read-only text: a screen reader reads a label by its name alone,
    // also when it reads the whole status bar.
    EXPECT_EQ(a->role(), QAccessible::EditableText) << name.toStdString();
    EXPECT_TRUE(a->state().readOnly) << name.toStdString();
    EXPECT_FALSE(a->state().editable) << name.toStdString();
    EXPECT_EQ(a->text(QAccessible::Name), name);
    EXPECT_EQ(a->text(QAccessible::Value), value) << name.toStdString();
    ASSERT_NE(a->textInterface(), nullptr) << name.toStdString();
    EXPECT_EQ(a->textInterface()->text(0, a->textInterface()->characterCount()), value)
        << name.toStdString();
    // The line at the caret, as a screen reader reads it, is the whole value.
    int start = -1;
    int end = -1;
    EXPECT_EQ(a->textInterface()->textAtOffset(a->textInterface()->cursorPosition(),
                                               QAccessible::LineBoundary, &start, &end),
              value)
        << name.toStdString();
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, value.size());
    // And one run of attributes covers it all.
    a->textInterface()->attributes(value.size() - 1, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, value.size()) << name.toStdString();
}

TEST_F(Access, everyStatusFieldGivesItsNameAndItsValue)
{
    window->ApdComPort1->SetComNumber(12);
    window->ApdComPort1->SetBaud(115200);
    window->ApdComPort1->SetParity(TParity::pEven);
    window->UpdatePortLabels();
    TTarvik16main& w = *window;
    const struct
    {
        QWidget* field;
        const char* name;
        const char* value;
    } fields[] = {
        {w.COMLabel, "Port", "COM12"},
        {w.BaudLabel, "Speed", "115200"},
        {w.ParityLabel, "Parity", "E"},
        {w.DatabitsLabel, "Data bits", "8"},
        {w.StopBitsLabel, "Stop bits", "1"},
        {w.StatusLabel, "Monitoring", "Monitoring OFF"},
        {w.ScrollbackModeLabel, "Terminal mode", "Normal Mode"},
    };
    for (const auto& f : fields)
        expectField(f.field, QString::fromLatin1(f.name), QString::fromLatin1(f.value));
}

// Orca finds the status bar by its role, and its review of the screen reads
// the text of each field where it stands: every character has its place,
// inside the field, one after the other.
TEST_F(Access, theStatusBarIsOneAndItsFieldsTextsStandWhereTheyAreShown)
{
    TTarvik16main& w = *window;
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(w.Panel1);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::StatusBar);
    EXPECT_EQ(bar->text(QAccessible::Name), QStringLiteral("Status bar"));
    EXPECT_EQ(bar->childCount(), 7);

    for (TStatusField* field : w.Panel1->findChildren<TStatusField*>()) {
        SCOPED_TRACE(field->accessibleName().toStdString());
        QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(field)->textInterface();
        ASSERT_NE(text, nullptr);
        const QRect shown(field->mapToGlobal(QPoint(0, 0)), field->size());
        QRect previous;
        for (int i = 0; i < text->characterCount(); ++i) {
            const QRect at = text->characterRect(i);
            EXPECT_FALSE(at.isEmpty()) << i;
            EXPECT_TRUE(shown.contains(at)) << i;
            if (i > 0) {
                EXPECT_GE(at.left(), previous.right()) << i;
            }
            EXPECT_EQ(text->offsetAtPoint(at.center()), i);
            previous = at;
        }
        EXPECT_TRUE(text->characterRect(text->characterCount()).isEmpty());
    }
}

TEST_F(Access, monitoringAndTerminalModeChangesAreAnnouncedOnTheirField)
{
    AccessibleEvents events;
    const struct
    {
        const char* what;
        std::function<void()> act;
        QWidget* field;
        const char* before;
        const char* after;
    } steps[] = {
        {"Monitor on", [this] { window->Monitor1->trigger(); }, window->StatusLabel,
         "Monitoring OFF", "Monitoring ON"},
        {"scrollback", [this] { QTest::keyClick(window->ApdTerminal1, Qt::Key_PageUp); },
         window->ScrollbackModeLabel, "Normal Mode", "Scrollback Mode"},
        {"back to normal", [this] { QTest::keyClick(window->ApdTerminal1, Qt::Key_Escape); },
         window->ScrollbackModeLabel, "Scrollback Mode", "Normal Mode"},
        {"Monitor off", [this] { window->Monitor1->trigger(); }, window->StatusLabel,
         "Monitoring ON", "Monitoring OFF"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        events.events.clear();
        window->ApdTerminal1->setFocus();
        s.act();
        const auto changes = events.of(QAccessible::TextUpdated);
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].object, s.field);
        EXPECT_EQ(changes[0].removed, QString::fromLatin1(s.before));
        EXPECT_EQ(changes[0].inserted, QString::fromLatin1(s.after));
        expectField(s.field,
                    QAccessible::queryAccessibleInterface(s.field)->text(QAccessible::Name),
                    QString::fromLatin1(s.after));
        // And it goes out as a notification, which is spoken wherever the
        // focus is.
        const auto shown = events.of(QAccessible::ObjectShow);
        ASSERT_EQ(shown.size(), 1u);
        QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(shown[0].object);
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->role(), QAccessible::Notification);
        EXPECT_EQ(notice->text(QAccessible::Name), QString::fromLatin1(s.after));
    }
}

TEST_F(Access, aFieldSetToTheTextItShowsAnnouncesNothing)
{
    AccessibleEvents events;
    window->StatusLabel->setText(QStringLiteral("Monitoring OFF"));
    window->UpdatePortLabels();
    EXPECT_TRUE(events.events.empty());
}

TEST_F(Access, portFieldChangesAreNotNotifications)
{
    AccessibleEvents events;
    window->ApdComPort1->SetBaud(19200);
    window->UpdatePortLabels();
    ASSERT_EQ(events.of(QAccessible::TextUpdated).size(), 1u);
    EXPECT_EQ(events.of(QAccessible::TextUpdated)[0].object, window->BaudLabel);
    EXPECT_TRUE(events.of(QAccessible::ObjectShow).empty());
}

TEST_F(Access, f6GoesRoundThePanesAndShiftF6GoesBack)
{
    TTarvik16main& w = *window;
    w.ApdTerminal1->setFocus();
    const QList<QWidget*> forward = {w.kxDXWindow, w.kxMemoAnnouncements, w.ApdTerminal1,
                                     w.kxDXWindow};
    for (QWidget* expected : forward) {
        QTest::keyClick(focus(), Qt::Key_F6);
        EXPECT_EQ(focus(), expected) << expected->objectName().toStdString();
    }
    const QList<QWidget*> backward = {w.ApdTerminal1, w.kxMemoAnnouncements, w.kxDXWindow};
    for (QWidget* expected : backward) {
        QTest::keyClick(focus(), Qt::Key_F6, Qt::ShiftModifier);
        EXPECT_EQ(focus(), expected) << expected->objectName().toStdString();
    }
}

// A pane in a window of its own (the spot table): F6 reaches it when it is
// open, works from inside it, and passes it over once it is closed.
TEST_F(Access, f6ReachesAPaneInAWindowOfItsOwnWhileItIsOpen)
{
    TTarvik16main& w = *window;
    QWidget table;
    table.setWindowTitle(QStringLiteral("Spot Table"));
    auto* view = new QLineEdit(&table);
    window->Panes->addPane(view);
    table.show();
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    w.kxMemoAnnouncements->setFocus();
    QTest::keyClick(focus(), Qt::Key_F6);
    QTRY_COMPARE(focus(), view);
    EXPECT_TRUE(table.isActiveWindow());
    QTest::keyClick(focus(), Qt::Key_F6);
    QTRY_COMPARE(focus(), w.ApdTerminal1);
    QTest::keyClick(focus(), Qt::Key_F6, Qt::ShiftModifier);
    QTRY_COMPARE(focus(), view);

    table.hide();
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    w.kxMemoAnnouncements->setFocus();
    QTest::keyClick(focus(), Qt::Key_F6);
    EXPECT_EQ(focus(), w.ApdTerminal1);
}

// F6 into the terminal pane: the focus is the pane's own, a focused
// terminal; and as a screen reader says of a terminal only the line at its
// caret (nothing when it is blank), the pane is named with that line.
TEST_F(Access, f6IntoThePaneReportsItFocusedAndNamesItWithItsCaretLine)
{
    TTarvik16main& w = *window;
    window->Monitor1->trigger();
    ASSERT_TRUE(window->ApdComPort1->Open());
    const struct
    {
        const char* what;
        QByteArray received;
        const char* said;
    } cases[] = {
        {"nothing received", "", "Terminal, blank"},
        {"a prompt without its line end", "Q1OPR de Q9DXC-1 cluster >",
         "Terminal, Q1OPR de Q9DXC-1 cluster >"},
        {"the cursor on the row below the last line", "\r\nDX de Q1ABC: 14025.0 Q2XYZ\r\n",
         "Terminal, blank"},
        {"typed text echoed on the caret row", "sh/dx", "Terminal, sh/dx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.received.isEmpty()) {
            QAccessibleTextInterface* text =
                QAccessible::queryAccessibleInterface(w.ApdTerminal1)->textInterface();
            const int before = text->characterCount();
            pty.send(c.received);
            // A CR LF ends a row: one line end in the text.
            QTRY_COMPARE(text->characterCount(),
                         before + int(c.received.size() - c.received.count('\r')));
        }
        w.kxMemoAnnouncements->setFocus();
        AccessibleEvents events;
        QTest::keyClick(focus(), Qt::Key_F6);
        ASSERT_EQ(focus(), w.ApdTerminal1);
        QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(focus());
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->role(), QAccessible::Terminal);
        EXPECT_TRUE(pane->state().focused);
        EXPECT_EQ(pane->text(QAccessible::Name), QStringLiteral("Terminal"));
        EXPECT_EQ(events.announced(), QStringList{QString::fromLatin1(c.said)});
    }
    // The list windows say their name and line themselves.
    AccessibleEvents events;
    QTest::keyClick(focus(), Qt::Key_F6);
    ASSERT_EQ(focus(), w.kxDXWindow);
    EXPECT_TRUE(events.announced().isEmpty());
}

TEST_F(Access, tabInThePaneStaysATypedCharacterForTheNode)
{
    window->Monitor1->trigger();
    ASSERT_TRUE(window->ApdComPort1->Open());
    window->ApdTerminal1->setFocus();
    QTest::keyClick(window->ApdTerminal1, Qt::Key_Tab);
    EXPECT_EQ(focus(), window->ApdTerminal1);
    EXPECT_EQ(pty.receive(2000, 1), QByteArray("\t"));
}

// The line under the caret of a list window, as a screen reader reads it
// when the caret moves.
QString caretLine(QWidget* list)
{
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(list)->textInterface();
    int start = 0;
    int end = 0;
    return text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end)
        .trimmed();
}

TEST_F(Access, arrowsMoveTheCaretLineByLineInAListWindowAndNothingCanBeEdited)
{
    TkxMemo* dx = window->kxDXWindow;
    dx->SetDeferredMirror(false);
    const QStringList spots = {
        QStringLiteral("DX de W3LPL:     14025.0  DL1ABC       CQ contest     1200Z"),
        QStringLiteral("DX de K1TTT:      7001.5  JA1XYZ       up 2           1201Z"),
    };
    for (const QString& spot : spots)
        dx->SetDXLine(ShortString::fromLatin1(spot));
    window->ApdTerminal1->setFocus();
    QTest::keyClick(focus(), Qt::Key_F6);
    ASSERT_EQ(focus(), dx);
    QTest::keyClick(dx, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(caretLine(dx), QStringLiteral("DX Window"));
    const QStringList down = {spots[0], spots[1], spots[1]}; // the last line holds the caret
    for (const QString& expected : down) {
        QTest::keyClick(dx, Qt::Key_Down);
        EXPECT_EQ(caretLine(dx), expected);
    }
    QTest::keyClick(dx, Qt::Key_Up);
    EXPECT_EQ(caretLine(dx), spots[0]);

    const QString before = dx->toPlainText();
    QTest::keyClicks(dx, QStringLiteral("x\b"));
    QTest::keyClick(dx, Qt::Key_Delete);
    QTest::keyClick(dx, Qt::Key_Return);
    EXPECT_EQ(dx->toPlainText(), before);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(dx)->state().readOnly);
    EXPECT_EQ(dx->LineCount(), 3);
}

TEST_F(Access, afterEveryCommandTheFocusIsReportedOnThePane)
{
    const struct
    {
        const char* what;
        QAction* command;
    } commands[] = {
        {"Monitor", window->Monitor1},
        {"Monitor again", window->Monitor1},
        {"Clear Terminal", window->ClearTerminal1},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.what);
        // The menu gives the focus back to the pane before the command runs:
        // nothing changes in the window's eyes, yet a screen reader is on the
        // menu item and must hear where the focus is.
        window->ApdTerminal1->setFocus();
        AccessibleEvents events;
        c.command->trigger();
        QTRY_COMPARE(events.lastFocus(), static_cast<QObject*>(window->ApdTerminal1));
    }
}

// Every item of every menu, in menu order (separators and the menus
// themselves left out).
std::vector<QAction*> menuCommands(const QList<QAction*>& actions)
{
    std::vector<QAction*> commands;
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        if (QMenu* menu = action->menu()) {
            const std::vector<QAction*> inner = menuCommands(menu->actions());
            commands.insert(commands.end(), inner.begin(), inner.end());
        } else {
            commands.push_back(action);
        }
    }
    return commands;
}

class SilentEngine : public SpeechEngine
{
public:
    void say(const QString&) override { emit done(); }
};

// The same for every command the menus hold, the Spots and Speak items
// among them: each one's dialog (if any) is cancelled, and the focus is
// reported where the command leaves it: on the pane, or in the DX window
// for the command that goes there. (About opens a window of its own, where
// the focus goes once it is shown; Exit closes the window.)
// The commands that open a window of their own, and that window.
std::map<QAction*, std::function<QWidget*()>> ownWindows(TTarvik16main& w)
{
    return {
        {w.SourcesView->SourcesItem, [&w] { return w.SourcesView->window(); }},
        {w.SpotTable->SpotTable1, [&w] { return w.SpotTable->window(); }},
    };
}

std::set<QAction*> ownWindowCommands(TTarvik16main& w)
{
    std::set<QAction*> commands;
    for (const auto& [command, opened] : ownWindows(w))
        commands.insert(command);
    return commands;
}

// A command that opens a window of its own leaves the keyboard in it (the
// window's activation tells the screen reader).
TEST_F(Access, aCommandOpeningAWindowOfItsOwnLeavesTheFocusThere)
{
    TTarvik16main& w = *window;
    for (const auto& [command, openedWindow] : ownWindows(w)) {
        SCOPED_TRACE(command->text().toStdString());
        w.activateWindow();
        QTRY_VERIFY(w.isActiveWindow());
        w.ApdTerminal1->setFocus();
        command->trigger();
        QWidget* opened = openedWindow();
        ASSERT_NE(opened, nullptr);
        QTRY_VERIFY(opened->isActiveWindow());
        QTRY_VERIFY(opened->isAncestorOf(focus()));
        opened->close();
    }
}

TEST_F(Access, everyMenuCommandReportsTheFocusAfterIt)
{
    const TestHook quiet(&SpeechControl::SetEngineFactory,
                         [] { return std::make_unique<SilentEngine>(); });
    qputenv("XDG_DATA_HOME", configDir.path().toLocal8Bit()); // where the spot log goes
    // Whatever dialog a command runs is cancelled as soon as it shows, and
    // the main window is active again at once, as a window manager makes it.
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [this] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->reject();
            QApplication::setActiveWindow(window.get());
            window->activateWindow();
        } else if (!QApplication::activeWindow()) {
            // The active window closed: a window manager activates the one left.
            window->activateWindow();
        }
    });
    cancel.start(20);

    TTarvik16main& w = *window;
    const std::map<QAction*, QWidget*> elsewhere = {
        {w.Spots->GoToDXWindow1, w.kxDXWindow},
    };
    const std::set<QAction*> ownWindow = ownWindowCommands(w);
    const std::vector<QAction*> commands = menuCommands(w.MainMenu1->actions());
    for (QAction* expected : {w.Monitor1, w.Communications1, w.Spots->Filter1, w.Spots->SpotLog1,
                              w.Speech->Speak, w.Speech->QuietInScrollback, w.About1})
        ASSERT_NE(std::find(commands.begin(), commands.end(), expected), commands.end())
            << expected->text().toStdString();
    for (QAction* command : commands) {
        if (command == w.Exit1 || command == w.About1) // the window closes; a window of its own
            continue;
        SCOPED_TRACE(command->text().toStdString());
        // Each command from the active window, as the operator chooses it
        // (a busy machine may give the activation back late after a box).
        w.activateWindow();
        QTRY_VERIFY(w.isActiveWindow());
        w.ApdTerminal1->setFocus();
        AccessibleEvents events;
        command->trigger();
        if (ownWindow.contains(command)) // below, each in a test of its own
            continue;
        const auto it = elsewhere.find(command);
        QWidget* expected = it == elsewhere.end() ? w.ApdTerminal1 : it->second;
        QTRY_COMPARE(events.lastFocus(), static_cast<QObject*>(expected));
        boxes.boxes.clear();
    }
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    w.ApdTerminal1->setFocus();
    AccessibleEvents events;
    w.About1->trigger();
    QTRY_VERIFY(events.lastFocus() != nullptr);
    w.AboutBox->hide();
    qunsetenv("XDG_DATA_HOME");
}

// Monitor chosen with Alt+M: the menu bar takes the keyboard as Alt comes
// up, and the next keys would go to the menu, not to the pane.
TEST_F(Access, aCommandChosenByItsLetterLeavesTheKeyboardWithThePane)
{
    window->ApdTerminal1->setFocus();
    AccessibleEvents events;
    QTest::keyPress(window.get(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyClick(window.get(), Qt::Key_M, Qt::AltModifier);
    QTest::keyRelease(window.get(), Qt::Key_Alt);
    EXPECT_EQ(window->StatusLabel->text(), QStringLiteral("Monitoring ON"));
    QTRY_COMPARE(focus(), static_cast<QWidget*>(window->ApdTerminal1));
    QTRY_COMPARE(events.lastFocus(), static_cast<QObject*>(window->ApdTerminal1));
    QTest::keyClick(focus(), Qt::Key_F6);
    EXPECT_EQ(focus(), window->kxDXWindow);
}

TEST_F(Access, aCommandChosenFromAListWindowGivesTheFocusToThePane)
{
    window->kxDXWindow->setFocus();
    AccessibleEvents events;
    window->Monitor1->trigger();
    EXPECT_EQ(focus(), window->ApdTerminal1);
    QTRY_COMPARE(events.lastFocus(), static_cast<QObject*>(window->ApdTerminal1));
}

// At any size the operator can give the window, the pane and the status bar
// do not overlap, the status fields stand whole side by side and the bar
// hides nothing behind it.
TEST_F(Access, theWindowNeverGetsSmallerThanItsControls)
{
    window->ApdComPort1->SetComNumber(16);
    window->ApdComPort1->SetBaud(115200);
    window->UpdatePortLabels();
    TTarvik16main& w = *window;
    EXPECT_TRUE(w.Panel1->autoFillBackground());
    const QSize sizes[] = {{500, 350}, {595, 400}, {200, 100}, {750, 547}};
    // What a node's connection says is shown whole as well.
    const QString statuses[] = {
        QStringLiteral("Monitoring OFF"),
        QStringLiteral("Node lost - reconnecting in 60 s"),
        QStringLiteral("Connecting to a-rather-long-name-for-a-node.example.net:7300"),
        QStringLiteral("Node back - Monitoring ON"),
    };
    for (const QSize& size : sizes) for (const QString& status : statuses) {
        SCOPED_TRACE(QStringLiteral("%1 x %2, %3")
                         .arg(size.width())
                         .arg(size.height())
                         .arg(status)
                         .toStdString());
        w.StatusLabel->setText(status);
        w.resize(size);
        QTRY_COMPARE(w.Panel1->y(), w.centralWidget()->height() - w.Panel1->height());
        const QRect bar = w.Panel1->geometry();
        for (const QWidget* control : std::initializer_list<const QWidget*>{
                 w.kxDXWindow, w.kxMemoAnnouncements, w.ApdTerminal1}) {
            EXPECT_FALSE(control->geometry().intersects(bar))
                << control->objectName().toStdString();
            EXPECT_LE(control->geometry().right(), w.centralWidget()->width());
        }
        QList<QLabel*> fields = {w.COMLabel,           w.BaudLabel,     w.ParityLabel,
                                 w.DatabitsLabel,      w.StopBitsLabel, w.StatusLabel,
                                 w.ScrollbackModeLabel};
        for (qsizetype i = 0; i < fields.size(); ++i) {
            EXPECT_LE(fields[i]->geometry().right(), bar.width())
                << fields[i]->text().toStdString();
            EXPECT_GE(fields[i]->width(), fields[i]->sizeHint().width())
                << fields[i]->text().toStdString() << " is cut off";
            if (i > 0) {
                EXPECT_LT(fields[i - 1]->geometry().right(), fields[i]->geometry().left())
                    << fields[i - 1]->text().toStdString() << " runs into "
                    << fields[i]->text().toStdString();
            }
        }
    }
    // Where the texts fit, the fields keep the form's places; "COM16" and
    // "115200" push only the fields right after them.
    EXPECT_EQ(w.COMLabel->x(), 16);
    EXPECT_GT(w.BaudLabel->x(), 64);
    EXPECT_GT(w.ParityLabel->x(), 104);
    EXPECT_EQ(w.StatusLabel->x(), 176);
    EXPECT_EQ(w.ScrollbackModeLabel->x(), 464);
    EXPECT_LE(w.width(), 750) << "the window gives back the room a long text took";
}

} // namespace
