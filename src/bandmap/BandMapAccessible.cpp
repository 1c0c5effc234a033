// SPDX-License-Identifier: GPL-3.0-or-later
#include "BandMapAccessible.h"

#include "BandMapView.h"

#include <QAccessibleWidget>
#include <QPointer>

namespace {

// Presents a band map to assistive tools as a list with one entry for each spot. factory makes a
// SpotList for the view, SpotList gets its children through the view's accessibleItem, and newItem
// builds a SpotItem for an index. An item stores no spot: it reads text, place and state from the
// view at each call, so it describes whatever spot stands at its index now.
class SpotItem : public QAccessibleInterface
{
public:
    SpotItem(const BandMapView* view, int index) : m_view(view), m_index(index)
    {
    }

    bool isValid() const override
    {
        // A tool may still hold an item after the spots have become fewer or the view is gone; the
        // QPointer is null in the latter case.
        return m_view && m_index < int(m_view->spots().size());
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        return m_view ? m_view->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        // The toolkit asks for a plain object; the item changes nothing of it.
        return QAccessible::queryAccessibleInterface(const_cast<BandMapView*>(m_view.data()));
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || t != QAccessible::Name)
            return {};
        return BandMapText::spoken(m_view->spots()[std::size_t(m_index)]);
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect inView = m_view->labelRect(m_index);
        // A spot without a label gets an empty rectangle, not a point at the view's corner.
        return inView.isEmpty() ? QRect()
                                : QRect(m_view->mapToGlobal(inView.topLeft()), inView.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.selectable = true;
        s.readOnly = true;
        // Such a spot stays in the list with its text, but is marked as not on the screen.
        if (m_view->labelRect(m_index).isEmpty() || !m_view->isVisible())
            s.invisible = s.offscreen = true;
        if (m_view->currentIndex() == m_index) {
            s.selected = true;
            s.active = true;
            // The current spot stays selected while the focus is elsewhere; it is focused only
            // when the view is.
            s.focused = m_view->hasFocus();
        }
        return s;
    }

private:
    QPointer<const BandMapView> m_view;
    int m_index;
};

class SpotList : public QAccessibleWidget
{
public:
    explicit SpotList(BandMapView* view) : QAccessibleWidget(view, QAccessible::List) {}

    int childCount() const override { return int(view()->spots().size()); }
    QAccessibleInterface* child(int index) const override
    {
        return view()->accessibleItem(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Compares pointers, so a child is found only if accessibleItem gives the same object
        // again for its index.
        for (int i = 0; i < childCount(); ++i) {
            if (view()->accessibleItem(i) == child)
                return i;
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Tools ask in screen coordinates; spotAt gets the view's own, the reverse of the mapping
        // in SpotItem::rect.
        const QPoint at = view()->mapFromGlobal(QPoint(x, y));
        return view()->accessibleItem(view()->spotAt(at));
    }
    QAccessibleInterface* focusChild() const override
    {
        // Agrees with SpotItem::state: no entry is reported as focused while the view lacks the
        // focus.
        return view()->hasFocus() ? view()->accessibleItem(view()->currentIndex()) : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description)
            return view()->viewDescription();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = true;
        s.readOnly = true;
        return s;
    }

private:
    BandMapView* view() const { return static_cast<BandMapView*>(widget()); }
};

// Null for other classes lets Qt go on to its other factories.
QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (className == QLatin1String("BandMapView") && object && object->isWidgetType())
        return new SpotList(static_cast<BandMapView*>(object));
    return nullptr;
}

} // namespace

namespace BandMapAccessible {

// Call this before a band map is first asked for its interface, since Qt keeps the one it made.
// The static runs the installation once, however often this is called.
void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

// The item is neither stored nor registered here; that is left to the caller.
QAccessibleInterface* newItem(const BandMapView* view, int index)
{
    return new SpotItem(view, index);
}

} // namespace BandMapAccessible
