// SPDX-License-Identifier: GPL-3.0-or-later
#include "GrowingLayout.h"

#include "IniFile.h"
#include "Terminal.h"

#include <QEvent>
#include <QSplitter>
#include <QWidget>

#include <numeric>

namespace {

// Moves a fixed list of windows between their form places and a vertical splitter. Their shares
// start as the form's heights, change by dragging or loading, and are scaled to the room there is
// at each resize the event filter sees. Splitter sizes are set in place(), which does nothing
// while the layout is off.
const QString section = QStringLiteral("Growing Layout");
const QString onKey = QStringLiteral("On");
const QString sizesKey = QStringLiteral("Sizes");

} // namespace

GrowingLayout::GrowingLayout(QWidget* client, QWidget* statusBar, QList<QWidget*> windows)
    : QObject(client), m_client(client), m_statusBar(statusBar), m_windows(std::move(windows))
{
    for (const QWidget* w : m_windows) {
        m_formGeometry << w->geometry();
        m_shares << w->height();
    }
    m_splitter = new QSplitter(Qt::Vertical, client);
    m_splitter->setObjectName(QStringLiteral("GrowingLayoutSplitter"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(Margin);
    m_splitter->hide();
    // The signal comes from dragging, not from setSizes(), so resizing the window leaves the
    // chosen shares alone.
    connect(m_splitter, &QSplitter::splitterMoved, this,
            [this] { m_shares = m_splitter->sizes(); });
    client->installEventFilter(this);
}

void GrowingLayout::SetOn(bool on)
{
    m_chosen = true;
    if (on == m_on)
        return;
    m_on = on;
    if (on) {
        for (QWidget* w : m_windows)
            m_splitter->addWidget(w);
        m_splitter->show();
        place();
    } else {
        // Back to the form's places; the pane keeps whole cells at its size.
        m_splitter->hide();
        for (qsizetype i = 0; i < m_windows.size(); ++i) {
            QWidget* w = m_windows[i];
            // setParent() hides the widget, hence the show() at the end of the loop.
            w->setParent(m_client);
            w->setGeometry(m_formGeometry[i]);
            // The pane cuts its box down to whole cells of its present font.
            if (auto* pane = qobject_cast<TApdTerminal*>(w))
                pane->SetFont(pane->Font());
            w->show();
        }
        // Windows given back to the client stack above their siblings, so the status bar is lifted
        // over them again.
        m_statusBar->raise();
    }
}

QList<int> GrowingLayout::Sizes() const
{
    return m_on ? m_splitter->sizes() : m_shares;
}

// The shares scaled to the room there is, rounded so that they fill it.
QList<int> GrowingLayout::scaledTo(int available) const
{
    const qint64 total = std::accumulate(m_shares.begin(), m_shares.end(), qint64(0));
    if (total <= 0 || available <= 0)
        return m_shares;
    // Each height is the difference of two running totals, so rounding loses no pixel: shares 145,
    // 89, 120 in 700 pixels reach 286, 462 and 700, giving 286, 176 and 238.
    QList<int> sizes;
    qint64 given = 0;
    qint64 sharesSoFar = 0;
    for (const int share : m_shares) {
        sharesSoFar += share;
        const qint64 upTo = sharesSoFar * available / total;
        sizes << int(upTo - given);
        given = upTo;
    }
    return sizes;
}

void GrowingLayout::place()
{
    if (!m_on)
        return;
    const QRect area(Margin, Margin, m_client->width() - 2 * Margin,
                     m_client->height() - StatusBarHeight - 2 * Margin);
    m_splitter->setGeometry(area);
    const int handles = m_splitter->handleWidth() * int(m_windows.size() - 1);
    // Scaling starts from m_shares, not from the present sizes, so rounding does not pile up over
    // many resizes.
    m_splitter->setSizes(scaledTo(area.height() - handles));
}

void GrowingLayout::Refit()
{
    if (!m_on)
        return;
    m_splitter->refresh();
    place();
}

bool GrowingLayout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

void GrowingLayout::Load(const TIniFile& ini)
{
    const bool inFile = !ini.ReadSectionValues(section).isEmpty();
    QList<int> shares;
    for (const QByteArray& part : ini.ReadString(section, sizesKey, {}).split(',')) {
        bool ok = false;
        const int size = part.trimmed().toInt(&ok);
        if (ok && size > 0)
            shares << size;
    }
    // A list with a bad entry is dropped whole: "145,0,120" yields two heights for three windows,
    // and the present shares stay.
    if (shares.size() == m_windows.size())
        m_shares = shares;
    const bool on = ini.ReadInteger(section, onKey, 0) != 0;
    if (on)
        SetOn(true);
    // A section with On=0 counts as a choice too, so Save() writes it back.
    m_chosen = inFile;
}

void GrowingLayout::Save(TIniFile& ini) const
{
    if (!m_chosen)
        return;
    ini.WriteInteger(section, onKey, m_on ? 1 : 0);
    QByteArrayList parts;
    for (const int size : Sizes())
        parts << QByteArray::number(size);
    ini.WriteString(section, sizesKey, parts.join(','));
}
