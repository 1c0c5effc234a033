// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuItemAccessible.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QWindow>

namespace {

// The menu the action shows in: the first menu that holds it.
QMenu* menuOf(const QAction* action)
{
    // An action can also belong to a tool bar, a menu bar or a window; the cast passes over those.
    // An action that is in no menu gives nullptr, and factory() then makes no item for it.
    for (QObject* owner : action->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(owner))
            return menu;
    }
    return nullptr;
}

// The text without the letters' ampersands ("&&" is one ampersand).
QString withoutMnemonic(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    // "&Copy && Paste" becomes "Copy & Paste": each ampersand is skipped and the character after
    // it is copied unread, so the second of a pair survives. An ampersand at the very end has
    // nothing after it and is kept.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

// Speaks for one action in a menu. An action is no widget, so place, visibility and highlight are
// asked of the menu that holds it, afresh at each call. Nothing is cached, so a changed text or a
// move to another menu shows at once.
class MenuItem : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    explicit MenuItem(QAction* action) : m_action(action) {}

    bool isValid() const override { return m_action && menu(); }
    QObject* object() const override { return m_action; }
    QWindow* window() const override
    {
        // The handle is null as long as the menu has no native window of its own.
        QMenu* m = menu();
        return m ? m->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(menu());
    }
    // An item that opens a menu holds that menu.
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 && m_action && m_action->menu()
                   ? QAccessible::queryAccessibleInterface(m_action->menu())
                   : nullptr;
    }
    int childCount() const override { return m_action && m_action->menu() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && m_action && m_action->menu() && child->object() == m_action->menu() ? 0
                                                                                             : -1;
    }
    // The menu an item opens is a window of its own outside the item's rectangle, so no point
    // inside the item hits a child.
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!m_action)
            return {};
        switch (t) {
        case QAccessible::Name:
            return withoutMnemonic(m_action->text());
        case QAccessible::Description:
            // QAction offers its own text as the tool tip when none was set; leaving that out
            // keeps a screen reader from speaking the name twice.
            return m_action->toolTip() == withoutMnemonic(m_action->text()) ? QString()
                                                                             : m_action->toolTip();
        case QAccessible::Help:
            return m_action->whatsThis();
        case QAccessible::Accelerator:
            return m_action->shortcut().toString(QKeySequence::NativeText);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        QMenu* m = menu();
        if (!m)
            return {};
        // The menu gives the rectangle in its own coordinates, while accessibility rectangles are
        // in screen coordinates; only the corner needs mapping, the size stays.
        const QRect inMenu = m->actionGeometry(m_action);
        return QRect(m->mapToGlobal(inMenu.topLeft()), inMenu.size());
    }

    QAccessible::Role role() const override
    {
        // Tested before checkable, so a separator is a separator whatever its other properties.
        if (m_action && m_action->isSeparator())
            return QAccessible::Separator;
        return m_action && m_action->isCheckable() ? QAccessible::CheckBox
                                                    : QAccessible::MenuItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        QMenu* m = menu();
        // Without an action or a menu only the invalid flag is set; everything below uses both
        // pointers.
        if (!m_action || !m) {
            s.invalid = true;
            return s;
        }
        if (!m->isVisible() || !m_action->isVisible())
            s.invisible = true;
        if (!m_action->isEnabled())
            s.disabled = true;
        s.focusable = true;
        // Menu items never hold the keyboard focus themselves; the menu's highlighted action
        // stands for it. PopupMenu::focusChild() names the same action, so the two agree.
        if (m->activeAction() == m_action) {
            s.focused = true;
            s.active = true;
        }
        s.selectable = true;
        if (m_action->menu())
            s.hasPopup = true;
        s.checkable = m_action->isCheckable();
        s.checked = m_action->isChecked();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the action interface is the second base class and lies at another
        // address than the object itself, and the caller turns the void pointer straight back into
        // that base.
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override
    {
        if (!m_action || !m_action->isEnabled() || m_action->isSeparator())
            return {};
        return {m_action->isCheckable() ? toggleAction() : pressAction()};
    }
    void doAction(const QString& name) override
    {
        // Either name is taken whether or not the item is checkable, as both end in the same
        // trigger.
        if (!m_action || !m_action->isEnabled() ||
            (name != toggleAction() && name != pressAction()))
            return;
        // The highlight moves to the item first, so the menu's active action is the one being
        // triggered.
        if (QMenu* m = menu())
            m->setActiveAction(m_action);
        m_action->activate(QAction::Trigger);
    }
    QStringList keyBindingsForAction(const QString&) const override
    {
        if (!m_action || m_action->shortcut().isEmpty())
            return {};
        return {m_action->shortcut().toString(QKeySequence::NativeText)};
    }

private:
    QMenu* menu() const { return m_action ? menuOf(m_action) : nullptr; }

    // Becomes null when the action is deleted, as an assistive tool may still hold this interface
    // then; the methods test it before use.
    QPointer<QAction> m_action;
};

// A menu whose items are the ones above. (The toolkit's own menu counts
// only plain menu items and separators as its children, so it would not
// find a check box item among them.)
class PopupMenu : public QAccessibleWidget
{
public:
    explicit PopupMenu(QMenu* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

    // The item that opens it, in the menu bar or in another menu.
    QAccessibleInterface* parent() const override
    {
        // A menu hangs in its holder by its menuAction(), so that action's position among the
        // holder's actions is taken as the child index: a submenu opened by the third action is
        // under child(2). A menu that nothing holds, such as a context menu, falls through to the
        // toolkit's parent.
        QAction* opener = menu()->menuAction();
        for (QObject* owner : opener->associatedObjects()) {
            auto* holder = qobject_cast<QWidget*>(owner);
            const qsizetype at = holder ? holder->actions().indexOf(opener) : -1;
            if (at < 0)
                continue;
            if (QAccessibleInterface* ownerIface = QAccessible::queryAccessibleInterface(holder))
                return ownerIface->child(int(at));
        }
        return QAccessibleWidget::parent();
    }
    // Separators and hidden actions count too. child() and indexOfChild() use this same list, so
    // an index from one is good for the other; filtering in one place only would shift them apart.
    int childCount() const override { return int(menu()->actions().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QAction*> actions = menu()->actions();
        return index >= 0 && index < actions.size()
                   ? QAccessible::queryAccessibleInterface(actions[index])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // An item's object() is its action, which is how it is found again. Anything else, or an
        // action of another menu, gives -1.
        auto* action = child ? qobject_cast<QAction*>(child->object()) : nullptr;
        return action ? int(menu()->actions().indexOf(action)) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The point comes in screen coordinates and actionAt() wants the menu's own, the reverse
        // of MenuItem::rect().
        QAction* action = menu()->actionAt(menu()->mapFromGlobal(QPoint(x, y)));
        return action ? QAccessible::queryAccessibleInterface(action) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        QAction* active = menu()->activeAction();
        return active ? QAccessible::queryAccessibleInterface(active) : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            // An untitled menu gets the toolkit's name instead of an empty one.
            const QString title = withoutMnemonic(menu()->title());
            if (!title.isEmpty())
                return title;
        }
        return QAccessibleWidget::text(t);
    }

private:
    // The constructor takes nothing but a QMenu, so the static cast holds.
    QMenu* menu() const { return static_cast<QMenu*>(object()); }
};

// Qt asks with the object's class name and then with those of its base classes, so a subclass of
// QMenu or QAction also arrives here under the plain name. Returning nullptr leaves the object to
// the other factories. Qt owns the interface returned.
QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (className == QLatin1String("QMenu")) {
        auto* menu = qobject_cast<QMenu*>(object);
        return menu ? new PopupMenu(menu) : nullptr;
    }
    if (className == QLatin1String("QAction")) {
        auto* action = qobject_cast<QAction*>(object);
        return action && menuOf(action) ? new MenuItem(action) : nullptr;
    }
    return nullptr;
}

} // namespace

namespace MenuItemAccessible {

void install()
{
    // The static's initialiser runs at the first call only, so calling install() again does
    // nothing.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace MenuItemAccessible
