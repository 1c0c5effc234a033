// SPDX-License-Identifier: GPL-3.0-or-later
#include "BandMapView.h"

#include "AccessEvents.h"
#include "BandMapAccessible.h"

#include <QAbstractItemModel>
#include <QAccessibleEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The radio's line: a colour besides its own words on the scale.
const QColor radioColour(190, 0, 0);

// Always one decimal and no exponent: 14025.04 gives "14025.0". The labels, the header, the
// radio's box and the text of a tune request all come from here, so they agree with each other.
QString kHzText(double kHz)
{
    return QString::number(kHz, 'f', 1);
}

} // namespace

BandMapView::BandMapView(Band band, QWidget* parent) : QWidget(parent), m_scale(band)
{
    BandMapAccessible::install();
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Band Map %1").arg(BandPlan::name(band)));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // The rows are read again at most four times a second, however busy
    // the table (a batch of changes every 200 ms).
    m_refreshSoon.setSingleShot(true);
    m_refreshSoon.setInterval(250);
    connect(&m_refreshSoon, &QTimer::timeout, this, &BandMapView::refresh);
    // Ages grow without the model changing: read again now and then.
    m_ageing.setInterval(AgeingIntervalMs);
    connect(&m_ageing, &QTimer::timeout, this, &BandMapView::refresh);
    m_ageing.start();
}

BandMapView::~BandMapView()
{
    // The items are registered by id and are not children of this widget, so Qt would keep them,
    // pointing at a view that is gone.
    for (QAccessible::Id id : m_items)
        QAccessible::deleteAccessibleInterface(id);
}

void BandMapView::setModel(QAbstractItemModel* model)
{
    // The old model must be cut off before the pointer changes, or its changes would go on
    // starting the timer. The pointer is null if that model has been deleted meanwhile.
    if (m_model)
        m_model->disconnect(this);
    m_model = model;
    if (model) {
        auto soon = [this] {
            // A running timer is left alone: starting it again at each change would put the
            // reading off for as long as changes keep coming. Changes at 0, 100 and 200 ms are all
            // read at 250 ms.
            if (!m_refreshSoon.isActive())
                m_refreshSoon.start();
        };
        connect(model, &QAbstractItemModel::dataChanged, this, soon);
        connect(model, &QAbstractItemModel::rowsInserted, this, soon);
        connect(model, &QAbstractItemModel::rowsRemoved, this, soon);
        connect(model, &QAbstractItemModel::rowsMoved, this, soon);
        connect(model, &QAbstractItemModel::modelReset, this, soon);
        connect(model, &QAbstractItemModel::layoutChanged, this, soon);
    }
    refresh();
}

void BandMapView::refresh()
{
    // This reading covers whatever change was waiting, so a second one soon after is not needed.
    m_refreshSoon.stop();
    // The spot under the keyboard stays there: the same call nearest its
    // frequency, else the spot nearest that frequency.
    std::optional<BandMapSpot> was;
    // A copy, taken before the list is replaced: m_current is an index into the old list and means
    // nothing in the new one.
    if (m_current >= 0)
        was = m_spots[std::size_t(m_current)];
    m_spots = m_model ? bandSpots(*m_model, band()) : std::vector<BandMapSpot>{};
    m_current = -1;
    if (was && !m_spots.empty()) {
        auto distance = [&](const BandMapSpot& s) {
            // The 1e9 outweighs any difference in kHz, so the same call wins however far it has
            // moved. After DL1ABC on 14025, DL1ABC on 14030 counts 5, while another call still on
            // 14025 counts 1e9. With that call gone, all carry the 1e9 and the nearest wins.
            return std::abs(s.kHz - was->kHz) + (s.call == was->call ? 0.0 : 1e9);
        };
        const auto nearest = std::min_element(
            m_spots.begin(), m_spots.end(),
            [&](const BandMapSpot& a, const BandMapSpot& b) { return distance(a) < distance(b); });
        m_current = int(nearest - m_spots.begin());
    }
    trimAccessibleItems();
    relayout();
}

void BandMapView::trimAccessibleItems()
{
    // Item n is made for index n, so only the end may be cut: the ids that stay keep their
    // numbers, and none is left for an index past the list.
    while (m_items.size() > m_spots.size()) {
        QAccessible::deleteAccessibleInterface(m_items.back());
        m_items.pop_back();
    }
}

QAccessibleInterface* BandMapView::accessibleItem(int index) const
{
    if (index < 0 || index >= int(m_spots.size()))
        return nullptr;
    // Items are made only when asked for, and without gaps: with one item there, asking for index
    // 3 makes 1, 2 and 3. That keeps the place in m_items equal to the spot's index.
    while (m_items.size() <= std::size_t(index)) {
        QAccessibleInterface* item = BandMapAccessible::newItem(this, int(m_items.size()));
        m_items.push_back(QAccessible::registerAccessibleInterface(item));
    }
    return QAccessible::accessibleInterface(m_items[std::size_t(index)]);
}

void BandMapView::setRadioFrequency(std::optional<qint64> hz)
{
    // The same frequency reported again must not pull the view back to the radio after the
    // operator has moved it to a spot elsewhere.
    if (hz == m_radioHz)
        return;
    m_radioHz = hz;
    // The view moves before relayout() places the labels in it. When the frequency becomes unknown
    // the view is not moved here, and the line goes with the next painting.
    if (hz)
        m_scale.follow(double(*hz) / 1000.0);
    relayout();
}

BandMapView::Metrics BandMapView::metrics() const
{
    const QFontMetrics fm = fontMetrics();
    Metrics m{};
    m.line = fm.height();
    m.unit = std::max(2, fm.averageCharWidth());
    m.headerBottom = m.line + m.unit;
    m.scaleTop = m.headerBottom + m.line / 2 + m.unit;
    // In a window too low for the scale the difference can be negative; the scale is still given a
    // height of at least 1.
    m.scaleHeight = std::max(1, height() - m.scaleTop - m.line / 2 - m.unit);
    m.axisX = fm.horizontalAdvance(QStringLiteral("000000.0")) + 2 * m.unit;
    m.labelX = m.axisX + 4 * m.unit;
    return m;
}

double BandMapView::focusKHz() const
{
    if (m_current >= 0)
        return m_spots[std::size_t(m_current)].kHz;
    return m_radioHz ? double(*m_radioHz) / 1000.0 : -1;
}

// Must run after each change of the spots, the view, the size or the font: m_placed holds indices
// into m_spots, and painting and labelRect() use them as they are. The order matters too, as
// place() works on the view that open() and fit() have left.
void BandMapView::relayout()
{
    const Metrics m = metrics();
    // Two pixels more than the label's rectangle is high, so neighbouring labels keep a gap.
    const double labelHeight = m.line + 2;
    const double focus = focusKHz();
    // Opening happens once, at the first layout while visible; later layouts keep the view the
    // operator has reached. Fitting and placing run even while hidden.
    if (!m_opened && isVisible()) {
        m_opened = true;
        m_scale.open(m_spots, m.scaleHeight, labelHeight, focus);
    }
    m_scale.fit(m_spots, m.scaleHeight, labelHeight, focus);
    m_placed = m_scale.place(m_spots, m.scaleHeight, labelHeight, focus);
    // The way back from a spot to its placing: if only spots 0 and 2 of three are placed, this
    // becomes 0, -1, 1.
    m_placedOf.assign(m_spots.size(), -1);
    for (std::size_t i = 0; i < m_placed.size(); ++i)
        m_placedOf[std::size_t(m_placed[i].spot)] = int(i);
    update();
}

QRect BandMapView::labelRect(int index) const
{
    if (index < 0 || index >= int(m_placedOf.size()) || m_placedOf[std::size_t(index)] < 0)
        return {};
    const Metrics m = metrics();
    const BandMapScale::Placed& p = m_placed[std::size_t(m_placedOf[std::size_t(index)])];
    const BandMapSpot& spot = m_spots[std::size_t(index)];
    // Measured in the spot's own font, since a bold label is wider than a plain one.
    const int width = QFontMetrics(labelFont(spot)).horizontalAdvance(labelText(spot));
    const int top = m.scaleTop + int(std::lround(p.labelY)) - m.line / 2;
    return QRect(m.labelX - m.unit / 2, top, width + m.unit, m.line);
}

std::optional<int> BandMapView::radioLineY() const
{
    if (!m_radioHz)
        return std::nullopt;
    const double kHz = double(*m_radioHz) / 1000.0;
    if (!m_scale.inView(kHz))
        return std::nullopt;
    const Metrics m = metrics();
    return m.scaleTop + int(std::lround(m_scale.yOf(kHz, m.scaleHeight)));
}

QString BandMapView::labelText(const BandMapSpot& spot) const
{
    // All three texts go in with one arg() call, so a percent sign in a call is not taken for a
    // place to fill.
    QString text = QStringLiteral("%1  %2  %3").arg(kHzText(spot.kHz), spot.call,
                                                    gradeLetter(spot.grade));
    const QString needed = BandMapText::neededMark(spot.needed);
    if (!needed.isEmpty())
        text += QStringLiteral("  * ") + needed;
    return text;
}

QFont BandMapView::labelFont(const BandMapSpot& spot) const
{
    // What is new is drawn bold, besides its words.
    QFont bold = font();
    bold.setBold(!BandMapText::neededMark(spot.needed).isEmpty());
    return bold;
}

QString BandMapView::headerText() const
{
    QString text = QStringLiteral("%1   %2 - %3 kHz")
                       .arg(BandPlan::name(band()), kHzText(m_scale.lowKHz()),
                            kHzText(m_scale.highKHz()));
    if (m_radioHz)
        text += QStringLiteral("   Radio %1 kHz").arg(kHzText(double(*m_radioHz) / 1000.0));
    return text;
}

QSize BandMapView::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    return {fm.horizontalAdvance(QLatin1Char('0')) * 46, fm.height() * 32};
}

// Draws what relayout() has placed and changes no state. Later parts cover earlier ones, so the
// order counts: scale, radio line, spots, and the radio's box last.
void BandMapView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Metrics m = metrics();
    const QColor text = palette().color(QPalette::Text);

    painter.setPen(text);
    painter.drawText(QRect(m.unit, 0, width() - 2 * m.unit, m.headerBottom),
                     Qt::AlignLeft | Qt::AlignVCenter, headerText());

    // The scale: its axis, ticks and their labels.
    painter.drawLine(m.axisX, m.scaleTop, m.axisX, m.scaleTop + m.scaleHeight);
    for (const BandMapScale::Tick& tick : m_scale.ticks(m.scaleHeight, 3 * m.line)) {
        const int y = m.scaleTop + int(std::lround(tick.y));
        painter.drawLine(m.axisX - m.unit, y, m.axisX, y);
        painter.drawText(QRect(0, y - m.line / 2, m.axisX - 2 * m.unit, m.line),
                         Qt::AlignRight | Qt::AlignVCenter, tick.label);
    }

    // The radio: a line across, under the labels.
    const std::optional<int> radioY = radioLineY();
    if (radioY) {
        // The line thickens with the font: 2 pixels up to a line height of 23, 5 at 40.
        painter.setPen(QPen(radioColour, std::max(2, m.line / 8)));
        painter.drawLine(0, *radioY, width(), *radioY);
    }

    // The spots, older ones fainter; the one under the keyboard highlighted.
    for (const BandMapScale::Placed& p : m_placed) {
        const BandMapSpot& spot = m_spots[std::size_t(p.spot)];
        const int y = m.scaleTop + int(std::lround(p.y));
        const int labelY = m.scaleTop + int(std::lround(p.labelY));
        QColor ink = text;
        ink.setAlphaF(BandMapText::ageOpacity(spot.ageMinutes));
        const QRect label = labelRect(p.spot);
        const bool current = p.spot == m_current;
        // Filled even when not current, so that the radio's line and earlier leaders do not run
        // through the text.
        painter.fillRect(label, palette().color(current ? QPalette::Highlight : QPalette::Base));
        if (current)
            ink = palette().color(QPalette::HighlightedText);
        // One thin line from the frequency to its label, lighter than the text.
        QPen leader(current ? text : ink, 0);
        // Fading multiplies with age: full ink of alpha 255 gives a leader of 102, and an older
        // spot's leader is fainter still.
        if (!current)
            leader.setColor(QColor(ink.red(), ink.green(), ink.blue(), int(ink.alpha() * 0.4)));
        painter.setPen(leader);
        // A short level piece marks the true frequency; the slanted one then leads to the label,
        // which may have been moved up or down to make room.
        painter.drawLine(m.axisX, y, m.axisX + m.unit, y);
        painter.drawLine(m.axisX + m.unit, y, m.labelX - m.unit, labelY);
        painter.setFont(labelFont(spot));
        painter.setPen(ink);
        painter.drawText(label.adjusted(m.unit / 2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         labelText(spot));
        // Back to the plain font, or the radio's box would be written bold after a bold label.
        painter.setFont(font());
        if (current && hasFocus()) {
            painter.setPen(QPen(text, 1, Qt::DotLine));
            // An outline is drawn one pixel beyond the rectangle's width and height, so both are
            // reduced to stay on the label.
            painter.drawRect(label.adjusted(0, 0, -1, -1));
        }
    }

    // The radio's value in a box on the scale, over its line.
    if (const std::optional<int> y = radioY) {
        // radioY has a value only when m_radioHz has one, so it can be read here without another
        // test.
        const QString value = kHzText(double(*m_radioHz) / 1000.0);
        const QRect box(0, *y - m.line / 2, m.axisX, m.line);
        painter.fillRect(box, radioColour);
        painter.setPen(Qt::white);
        painter.drawText(box.adjusted(0, 0, -m.unit, 0), Qt::AlignRight | Qt::AlignVCenter,
                         value);
    }
}

void BandMapView::setCurrent(int index)
{
    // A click beside the labels gives -1 and leaves the chosen spot as it was. Other indices must
    // lie within m_spots.
    if (index < 0)
        return;
    const bool moved = index != m_current;
    m_current = index;
    const double kHz = m_spots[std::size_t(index)].kHz;
    // The view stays still while the spot is already in it, so stepping through neighbours does
    // not shift the scale each time.
    if (!m_scale.inView(kHz))
        m_scale.follow(kHz);
    relayout();
    // Told after the layout, so that labelRect() already answers for the new view.
    if (moved)
        tellFocus();
}

void BandMapView::tellFocus()
{
    // Without the focus or a listener no items are made at all.
    if (!hasFocus() || !AccessEvents::listening())
        return;
    // With no current spot the index is -1, the item is null and nothing is sent.
    if (QAccessibleInterface* item = accessibleItem(m_current)) {
        QAccessibleEvent focus(item, QAccessible::Focus);
        AccessEvents::send(focus);
    }
}

void BandMapView::keyPressEvent(QKeyEvent* event)
{
    using BandMapOrder::Move;
    const double radioKHz = m_radioHz ? double(*m_radioHz) / 1000.0 : -1;
    auto move = [&](Move how) { setCurrent(BandMapOrder::moved(m_spots, m_current, how, radioKHz)); };
    // Only the zoom keys break, to reach the common end below; the other keys return, having done
    // their own layout or needing none.
    switch (event->key()) {
    case Qt::Key_Up: move(Move::Up); return;
    case Qt::Key_Down: move(Move::Down); return;
    case Qt::Key_Home: move(Move::First); return;
    case Qt::Key_End: move(Move::Last); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: tuneToCurrent(); return;
    case Qt::Key_S:
        // Without a chosen spot the radio's frequency is offered with an empty call; with neither,
        // the key does nothing.
        if (m_current >= 0)
            emit sendSpotRequested(m_spots[std::size_t(m_current)].kHz,
                                   m_spots[std::size_t(m_current)].call);
        else if (m_radioHz)
            emit sendSpotRequested(double(*m_radioHz) / 1000.0, QString());
        return;
    case Qt::Key_Plus:
    // On many keyboards plus is the shifted equals key, so it zooms without Shift as well.
    case Qt::Key_Equal:
        m_scale.zoomIn();
        break;
    case Qt::Key_Minus:
        m_scale.zoomOut();
        break;
    case Qt::Key_Escape:
        window()->close();
        return;
    default:
        // Keys not used here go to the base class, which lets the parent have them.
        QWidget::keyPressEvent(event);
        return;
    }
    // After a zoom: the spot under the keyboard, else the radio, stays in view.
    if (m_current >= 0)
        m_scale.follow(m_spots[std::size_t(m_current)].kHz);
    else if (m_radioHz)
        m_scale.follow(radioKHz);
    relayout();
}

void BandMapView::tuneToCurrent()
{
    if (m_current < 0)
        return;
    const BandMapSpot& s = m_spots[std::size_t(m_current)];
    // A copy of its own, so what is emitted does not depend on m_spots staying unchanged. The text
    // is rounded to one decimal while kHz keeps the full value.
    Spot spot;
    spot.kHz = s.kHz;
    spot.frequency = kHzText(s.kHz).toLatin1();
    spot.call = s.call.toLatin1();
    spot.band = band();
    spot.mode = s.mode;
    emit tuneRequested(spot);
}

int BandMapView::spotAt(const QPoint& point) const
{
    for (int i = 0; i < int(m_spots.size()); ++i) {
        // A spot out of view has an empty rectangle, which contains no point.
        if (labelRect(i).contains(point))
            return i;
    }
    return -1;
}

void BandMapView::mousePressEvent(QMouseEvent* event)
{
    // The focus comes first: setCurrent() tells a screen reader of the move only if the view has
    // it.
    setFocus(Qt::MouseFocusReason);
    setCurrent(spotAt(event->position().toPoint()));
}

void BandMapView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int at = spotAt(event->position().toPoint());
    // Without this, a double click beside the labels would tune to the spot chosen earlier.
    if (at < 0)
        return;
    setCurrent(at);
    tuneToCurrent();
}

QString BandMapView::viewDescription() const
{
    QString text = QStringLiteral("%1 to %2 kHz shown")
                       .arg(kHzText(m_scale.lowKHz()), kHzText(m_scale.highKHz()));
    if (m_radioHz)
        text += QStringLiteral(", radio on %1").arg(BandMapText::frequency(double(*m_radioHz) / 1000.0));
    return text;
}

void BandMapView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void BandMapView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The view counts as visible by now, so the first showing is where the map opens.
    relayout();
}

void BandMapView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The dotted frame is drawn only with the focus, so gaining it needs a repaint.
    update();
    tellFocus();
}

void BandMapView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Every measure comes from the font, so the old places no longer fit.
    if (event->type() == QEvent::FontChange)
        relayout();
}
