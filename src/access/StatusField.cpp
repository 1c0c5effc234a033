// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusField.h"

#include "AccessEvents.h"
#include "ReadOnlyText.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>

#include <algorithm>

namespace {

// The accessible side of a status field: a read-only text whose name is the
// field's name, whose value and text are the shown text. (A screen reader
// reads a static text, a label, by its name alone when it has one: its
// "read the status bar" command said "Port. Speed. ..." without a value.
// A read-only text it reads as its name and its text, there as on review.)
class StatusFieldAccessible : public QAccessibleWidget, public ReadOnlyText
{
public:
    explicit StatusFieldAccessible(TStatusField* field)
        : QAccessibleWidget(field, QAccessible::EditableText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: {
            const QString name = field()->accessibleName();
            return name.isEmpty() ? field()->text() : name;
        }
        case QAccessible::Value:
            return field()->text();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.editable = false;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString shownText() const override { return field()->text(); }
    // Where each character stands on the screen: a screen reader's review of
    // the screen takes only text that has a place there.
    QRect characterRect(int offset) const override
    {
        const QString all = field()->text();
        if (offset < 0 || offset >= all.size())
            return {};
        const QRect line = lineRect();
        const QFontMetrics metrics(field()->font());
        const int left = line.left() + metrics.horizontalAdvance(all.left(offset));
        const int width = std::max(1, metrics.horizontalAdvance(all.at(offset)));
        return QRect(field()->mapToGlobal(QPoint(left, line.top())), QSize(width, line.height()));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        for (int i = 0; i < characterCount(); ++i) {
            if (characterRect(i).contains(point))
                return i;
        }
        return -1;
    }

private:
    TStatusField* field() const { return static_cast<TStatusField*>(object()); }

    // The row the text stands on, in the field's coordinates, as the label
    // aligns it (one line).
    QRect lineRect() const
    {
        const QRect area = field()->contentsRect();
        const int height = QFontMetrics(field()->font()).height();
        int top = area.top();
        const Qt::Alignment align = field()->alignment();
        if (align & Qt::AlignVCenter)
            top += (area.height() - height) / 2;
        else if (align & Qt::AlignBottom)
            top += area.height() - height;
        return QRect(area.left(), top, area.width(), height);
    }
};

QAccessibleInterface* statusFieldFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String(TStatusBar::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StatusBar);
    if (className == QLatin1String(TStatusField::staticMetaObject.className()))
        return new StatusFieldAccessible(static_cast<TStatusField*>(object));
    if (className == QLatin1String(TAnnouncement::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
}

void installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(statusFieldFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

TStatusField::TStatusField(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    installFactory();
}

// An empty widget without size inside its owner, named by what it says.
TAnnouncement::TAnnouncement(QWidget* owner) : QWidget(owner)
{
    installFactory();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(0, 0);
}

void TAnnouncement::Announce(const QString& text)
{
    // A screen reader speaks a notification as it comes into view.
    setAccessibleName(text);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    AccessEvents::send(shown);
}

TStatusBar::TStatusBar(QWidget* parent) : QFrame(parent)
{
    installFactory();
}

void TStatusField::setText(const QString& text)
{
    const QString old = QLabel::text();
    QLabel::setText(text);
    if (old == text)
        return;
    QAccessibleTextUpdateEvent event(this, 0, old, text);
    AccessEvents::send(event);
    if (m_notice)
        m_notice->Announce(text);
    emit TextChanged(text);
}

void TStatusField::SetAnnounced(bool announced)
{
    if (announced == Announced())
        return;
    if (announced) {
        m_notice = new TAnnouncement(this);
        m_notice->setAccessibleName(text());
    } else {
        delete m_notice;
        m_notice = nullptr;
    }
}
