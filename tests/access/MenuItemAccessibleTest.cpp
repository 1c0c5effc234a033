// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader reads of the menu items: a checkable one says
// whether it is checked, as a check box in the menu, checked or not; the
// others read as the toolkit reads them.
#include "MainWindowFixture.h"
#include "TryMacros.h"

#include "SpeechControl.h"
#include "SpotFeatures.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

// The item as assistive tools reach it: the menu's child at its place.
QAccessibleInterface* itemOf(QMenu* menu, QAction* action)
{
    QAccessibleInterface* menuIface = QAccessible::queryAccessibleInterface(menu);
    // QAccessible gives no interface for a null object, so a null menu ends here, before its
    // actions are asked for.
    if (!menuIface)
        return nullptr;
    // The action's index serves as the child's index, which needs the accessible children to stand
    // in the order of the menu's actions, separators counted. An action that is not in the menu
    // gives -1.
    return menuIface->child(int(menu->actions().indexOf(action)));
}

// The first QMenu among the objects the action was added to, so for an action in two menus the
// order of that list decides. Null when it is in no menu.
QMenu* menuOf(QAction* action)
{
    for (QObject* owner : action->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(owner))
            return menu;
    return nullptr;
}

class MenuItems : public MainWindowTest
{
};

TEST_F(MenuItems, checkableItemsSayCheckedOrNotChecked)
{
    TTarvik16main& w = start();
    struct Item
    {
        const char* name;
        QAction* action;
    };
    const Item items[] = {{"Growing Layout", w.GrowingLayout1},
                          {"Spot Log", w.Spots->SpotLog1},
                          {"Speak", w.Speech->Speak},
                          {"Speak Announcements and Talk", w.Speech->SpeakAnnouncements}};
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        ASSERT_NE(item.action, nullptr);
        QMenu* menu = menuOf(item.action);
        ASSERT_NE(menu, nullptr);
        QAccessibleInterface* iface = itemOf(menu, item.action);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->object(), item.action);
        EXPECT_EQ(iface->text(QAccessible::Name), QString::fromLatin1(item.name));
        EXPECT_EQ(iface->role(), QAccessible::CheckBox);
        // Parent and child have to agree both ways: the item names the menu as its parent, and the
        // menu finds the item at the action's own index.
        EXPECT_EQ(iface->parent()->object(), menu);
        EXPECT_EQ(iface->parent()->indexOfChild(iface), menu->actions().indexOf(item.action));

        // Off, on and off again, as the item is chosen.
        ASSERT_FALSE(item.action->isChecked());
        // The same interface is read after each change below, so its state has to follow the
        // action and not stay as it was when fetched.
        EXPECT_TRUE(iface->state().checkable);
        EXPECT_FALSE(iface->state().checked);
        QAccessibleActionInterface* act = iface->actionInterface();
        ASSERT_NE(act, nullptr);
        // Toggle stands alone here, with no press beside it.
        ASSERT_EQ(act->actionNames(), QStringList{QAccessibleActionInterface::toggleAction()});
        act->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_TRUE(item.action->isChecked());
        EXPECT_TRUE(iface->state().checked);
        // This change goes straight to the action, not through the interface, and the state must
        // show it as well.
        item.action->setChecked(false);
        EXPECT_FALSE(iface->state().checked);
    }
}

TEST_F(MenuItems, menusReadAsBeforeTheirOtherItemsAsMenuItems)
{
    TTarvik16main& w = start();
    for (QAction* action : {w.Communications1, w.ListFont1, w.Spots->GoToDXWindow1}) {
        SCOPED_TRACE(action->text().toStdString());
        QMenu* menu = menuOf(action);
        QAccessibleInterface* iface = itemOf(menu, action);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::MenuItem);
        EXPECT_FALSE(iface->state().checkable);
        EXPECT_EQ(iface->parent()->indexOfChild(iface), menu->actions().indexOf(action));
        EXPECT_EQ(iface->actionInterface()->actionNames(),
                  QStringList{QAccessibleActionInterface::pressAction()});
    }
    // The Spots menu: its name, every item, the separator among them, and
    // the menu bar's item that opens it.
    QAccessibleInterface* spots = QAccessible::queryAccessibleInterface(w.Spots->Spots1);
    ASSERT_NE(spots, nullptr);
    EXPECT_EQ(spots->role(), QAccessible::PopupMenu);
    EXPECT_EQ(spots->text(QAccessible::Name), "Spots");
    // A wrong count stops the test before the fixed places 1 and 2 are read. A separator takes an
    // index of its own, so the item after it is child 2.
    ASSERT_EQ(spots->childCount(), w.Spots->Spots1->actions().size());
    EXPECT_EQ(spots->child(1)->role(), QAccessible::Separator);
    EXPECT_EQ(spots->child(2)->text(QAccessible::Name), "Band and Mode Filter...");
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(w.menuBar());
    ASSERT_NE(bar, nullptr);
    // Searched by object, so the menu's place in the bar does not matter.
    QAccessibleInterface* opener = nullptr;
    for (int i = 0; i < bar->childCount(); ++i)
        if (bar->child(i)->object() == w.Spots->Spots1->menuAction())
            opener = bar->child(i);
    ASSERT_NE(opener, nullptr);
    ASSERT_EQ(opener->childCount(), 1);
    EXPECT_EQ(opener->child(0)->object(), w.Spots->Spots1);
    // The way up matches the way down: the menu's parent is the item that opens it, not the menu
    // bar.
    EXPECT_EQ(spots->parent()->object(), w.Spots->Spots1->menuAction());
}

} // namespace
