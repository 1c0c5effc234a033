#include "Terminal.h"

#include "ApdErrors.h"
#include "CellBuffer.h"
#include "ComPort.h"
#include "ErrorBox.h"
#include "Glyphs.h"
#include "TerminalAccessible.h"
#include "VirtualKeys.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QRawFont>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

namespace {

constexpr int DisplayRows = 8;
constexpr int DisplayColumns = 80;
constexpr int PageHeight = 25;
// How long received text may wait to be painted (25 times a second).
constexpr std::chrono::milliseconds RepaintInterval{40};
// The same while text comes faster than the pane can show it (a page or
// more of new lines between two paints): the pane jumps a page at a time
// then, at most five times a second, since no one could read the lines in
// between.
constexpr std::chrono::milliseconds JumpRepaintInterval{200};

TerminalFont initialFont()
{
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(12);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
    return TerminalFont{font, QColor(Qt::yellow)};
}

// What a variable-pitch font is replaced by: "Terminal" at 9 points, or the
// system's fixed font where no face of that name is installed.
QFont fixedReplacement()
{
    QFont font = QFontDatabase::families().contains(QStringLiteral("Terminal"))
                     ? QFont(QStringLiteral("Terminal"))
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(9);
    font.setFixedPitch(true);
    font.setStyleName(QString());
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

// The bytes a key produces for the node.
QByteArray typedBytes(const QKeyEvent& event)
{
    // Shift+Tab is a tab like any other; platforms differ in its text.
    if (event.key() == Qt::Key_Backtab)
        return QByteArray(1, char(9));
    const QString text = event.text();
    if (text.isEmpty()) {
        switch (event.key()) {
        case Qt::Key_Escape:
            return QByteArray(1, char(27));
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return QByteArray(1, char(13));
        case Qt::Key_Backspace:
            return QByteArray(1, char(8));
        case Qt::Key_Tab:
            return QByteArray(1, char(9));
        default:
            return {};
        }
    }
    // Ctrl with a letter is the control character of that letter, also where
    // the platform hands over the letter itself. Ctrl with Alt is AltGr.
    const Qt::KeyboardModifiers mods = event.modifiers();
    // Alt with a key is the window's (its menus' letters), not the node's.
    if ((mods & Qt::AltModifier) && !(mods & Qt::ControlModifier))
        return {};
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && text.size() == 1 &&
        text[0].unicode() < 128 && text[0].isLetter())
        return QByteArray(1, char(text[0].toUpper().unicode() - 'A' + 1));
    QByteArray bytes;
    for (const QChar c : text) {
        if (c.unicode() <= 0xff)
            bytes.append(char(c.unicode()));
    }
    return bytes;
}

} // namespace

struct TApdTerminal::Impl
{
    TApdTerminal* q;
    CellBuffer buffer;
    QPointer<TApdComPort> port;
    int receiverId = -1;
    bool active = false;
    bool scrollback = false;
    bool keepWhileScrolling = false;
    QByteArray kept; // received in scrollback mode, shown when it ends
    int keptLineFeeds = 0;
    TerminalFont font;
    int cellWidth = 7;
    int cellHeight = 14;
    int ascent = 11;
    int topRow = 0;
    int leftColumn = 0;
    KeyDownEvent onKeyDown;

    // The shaped glyph of each byte in the present font, made when first
    // painted: painting a cell then only places glyphs that are ready.
    struct Glyph
    {
        bool made = false;
        QList<QGlyphRun> runs; // as laid out with the baseline at `ascent`
        qreal ascent = 0;
    };
    std::array<Glyph, 256> glyphs;

    const Glyph& glyphOf(std::uint8_t byte)
    {
        Glyph& g = glyphs[byte];
        if (!g.made) {
            // The font as a painter on the viewport takes it.
            QWidget* device = q->viewport();
            const QFont painted(font.font.resolve(device->font()), device);
            QTextLayout layout(QString(TerminalGlyphs::glyph(byte)), painted, device);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            layout.endLayout();
            g.ascent = line.isValid() ? line.ascent() : 0;
            g.runs = layout.glyphRuns();
            g.made = true;
        }
        return g;
    }

    // Where the view, the cursor and the pane's size were when scrollback mode began.
    struct Saved
    {
        int topRow = 0;
        int leftColumn = 0;
        int cursorRow = 0;
        int cursorColumn = 0;
        QSize size;
    } saved;

    explicit Impl(TApdTerminal* owner) : q(owner), font(initialFont())
    {
        buffer.clearAll(font.color.rgba());
        repaintTimer.setSingleShot(true);
        repaintTimer.setInterval(RepaintInterval);
        QObject::connect(&repaintTimer, &QTimer::timeout, q, [this] { repaintReceived(); });
    }

    // The text area: the viewport once the pane is laid out on the screen,
    // before that the pane itself (it has no frame, and no scroll bar yet).
    QSize textArea() const { return q->isVisible() ? q->viewport()->size() : q->size(); }
    int shownRows() const { return std::max(1, textArea().height() / cellHeight); }
    int shownColumns() const
    {
        return std::clamp(textArea().width() / cellWidth, 1, CellBuffer::Columns);
    }
    int maxTopRow() const { return std::max(0, buffer.rowsWritten() - shownRows()); }
    int maxLeftColumn() const { return std::max(0, CellBuffer::Columns - shownColumns()); }

    void takeMetrics()
    {
        const QFontMetrics metrics(font.font);
        cellWidth = metrics.averageCharWidth();
        if (cellWidth <= 0)
            cellWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('M')));
        cellHeight = std::max(1, metrics.height());
        ascent = metrics.ascent();
    }

    // Moves the view so that the cursor's row is one of the rows shown.
    void followCursor()
    {
        const int row = buffer.cursorRow();
        const int rows = shownRows();
        if (row < topRow)
            topRow = row;
        else if (row >= topRow + rows)
            topRow = row - rows + 1;
        topRow = std::clamp(topRow, 0, CellBuffer::Rows - 1);
        leftColumn = std::clamp(leftColumn, 0, maxLeftColumn());
    }

    // Fits the view to the pane's present size and font. In scrollback mode
    // the operator's reading place stays and only the left column is kept in
    // range; otherwise the cursor's row stays in view.
    void fitView()
    {
        if (scrollback)
            leftColumn = std::clamp(leftColumn, 0, maxLeftColumn());
        else
            followCursor();
    }

    void updateScrollBar()
    {
        QScrollBar* bar = q->verticalScrollBar();
        if (!scrollback) {
            bar->setRange(0, 0);
            return;
        }
        bar->setRange(0, maxTopRow());
        bar->setPageStep(shownRows());
        bar->setSingleStep(1);
        bar->setValue(topRow);
    }

    void receive(TApdComPort& cp, std::uint16_t count)
    {
        if (!active || !cp.Open())
            return;
        if (scrollback) {
            if (keepWhileScrolling)
                keep(cp, count);
            return;
        }
        const int oldTop = topRow;
        const int oldCursorRow = buffer.cursorRow();
        for (std::uint16_t i = 0; i < count; ++i) {
            char c = 0;
            try {
                c = cp.GetChar();
            } catch (const EAPDException&) {
                break;
            }
            buffer.write(std::uint8_t(c));
            if (c == '\n')
                ++waitingLineFeeds;
        }
        followCursor();
        const CellBuffer::Changes changes = buffer.takeChanges();
        if (topRow != oldTop) {
            waitingAll = true;
        } else {
            // The changed rows and the two rows of the caret.
            waitingFirst =
                std::min({waitingFirst, changes.first, oldCursorRow, buffer.cursorRow()});
            waitingLast = std::max({waitingLast, changes.last, oldCursorRow, buffer.cursorRow()});
        }
        // Received text is painted at most every RepaintInterval, however
        // many pieces it comes in.
        if (!repaintTimer.isActive())
            repaintTimer.start(jumping ? JumpRepaintInterval : RepaintInterval);
    }

    void keep(TApdComPort& cp, std::uint16_t count)
    {
        for (std::uint16_t i = 0; i < count; ++i) {
            char c = 0;
            try {
                c = cp.GetChar();
            } catch (const EAPDException&) {
                break;
            }
            kept.append(c);
            if (c == '\n')
                ++keptLineFeeds;
        }
        // Older rows would scroll out of the history anyway.
        qsizetype drop = 0;
        for (int feeds = keptLineFeeds; feeds > CellBuffer::Rows; --feeds)
            drop = kept.indexOf('\n', drop) + 1;
        constexpr qsizetype mostKept = qsizetype(CellBuffer::Rows) * CellBuffer::Columns * 4;
        drop = std::max(drop, kept.size() - mostKept);
        if (drop > 0) {
            kept.remove(0, drop);
            keptLineFeeds = int(kept.count('\n'));
        }
    }

    // The rows received text changed since they were last painted, in rows
    // of the buffer as the view showed them then; all when the view moved.
    bool waitingAll = false;
    int waitingLineFeeds = 0; // received since the last paint
    bool jumping = false;
    int waitingFirst = CellBuffer::Rows;
    int waitingLast = -1;
    QTimer repaintTimer;

    // Paints what came in since the last paint, and tells assistive tools
    // where the cursor went with it.
    void repaintReceived()
    {
        if (waitingAll)
            q->viewport()->update();
        else if (waitingFirst <= waitingLast)
            q->viewport()->update(rowsRect(waitingFirst, waitingLast));
        jumping = waitingLineFeeds >= shownRows();
        waitingLineFeeds = 0;
        waitingAll = false;
        waitingFirst = CellBuffer::Rows;
        waitingLast = -1;
        TerminalAccessible::notifyCursor(q);
    }

    QRect rowsRect(int first, int last) const
    {
        const int top = (first - topRow) * cellHeight;
        const int bottom = (last - topRow + 1) * cellHeight;
        return QRect(0, top, q->viewport()->width(), bottom - top);
    }

    void startScrollback()
    {
        saved = Saved{topRow, leftColumn, buffer.cursorRow(), buffer.cursorColumn(), q->size()};
        q->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scrollback = true;
        leftColumn = std::clamp(leftColumn, 0, maxLeftColumn());
        updateScrollBar();
        q->viewport()->update();
    }

    void endScrollback()
    {
        scrollback = false;
        q->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        updateScrollBar();
        q->resize(saved.size);
        topRow = saved.topRow;
        leftColumn = saved.leftColumn;
        buffer.setCursor(saved.cursorRow, saved.cursorColumn);
        buffer.takeChanges();
        // The place scrollback began at, as long as it still shows the
        // cursor's row in the present font and size.
        followCursor();
        if (!kept.isEmpty()) {
            for (const char c : std::exchange(kept, {}))
                buffer.write(std::uint8_t(c));
            keptLineFeeds = 0;
            buffer.takeChanges();
            followCursor();
        }
        q->viewport()->update();
    }

    // The pane's own keys in scrollback mode: moving the view.
    void scrollbackKey(std::uint16_t key)
    {
        QScrollBar* bar = q->verticalScrollBar();
        switch (key) {
        case VirtualKey::Prior:
            bar->setValue(topRow - shownRows());
            break;
        case VirtualKey::Next:
            bar->setValue(topRow + shownRows());
            break;
        case VirtualKey::Up:
            bar->setValue(topRow - 1);
            break;
        case VirtualKey::Down:
            bar->setValue(topRow + 1);
            break;
        case VirtualKey::Left:
            setLeftColumn(leftColumn - 1);
            break;
        case VirtualKey::Right:
            setLeftColumn(leftColumn + 1);
            break;
        case VirtualKey::Home:
            setLeftColumn(0);
            break;
        default:
            break;
        }
    }

    void setLeftColumn(int column)
    {
        column = std::clamp(column, 0, maxLeftColumn());
        if (column != leftColumn) {
            leftColumn = column;
            q->viewport()->update();
        }
    }

    void sendTyped(const QKeyEvent& event)
    {
        if (!port || !port->Open())
            return;
        const QByteArray bytes = typedBytes(event);
        try {
            for (const char c : bytes)
                port->PutChar(c);
        } catch (const std::exception& error) {
            ErrorBox::showException(error);
        }
    }

    // The pane's size cut down to whole cells, at most a page of 25 rows of 80
    // columns; the scroll bar of scrollback mode comes on top.
    QSize wholeCells(QSize size) const
    {
        const int rows = std::clamp(size.height() / cellHeight, 1, PageHeight);
        const int columns = std::clamp(size.width() / cellWidth, 1, CellBuffer::Columns);
        return QSize(columns * cellWidth, rows * cellHeight);
    }
};

TApdTerminal::TApdTerminal(QWidget* parent) : QAbstractScrollArea(parent), d(new Impl(this))
{
    TerminalAccessible::install();
    setAccessibleName(QStringLiteral("Terminal"));
    setAccessibleDescription(
        QStringLiteral("Traffic with the cluster node; typed keys go to the node"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::IBeamCursor);
    d->takeMetrics();
    d->updateScrollBar();
    resize(sizeHint());
}

TApdTerminal::~TApdTerminal()
{
    if (d->port)
        d->port->RemoveAvailReceiver(d->receiverId);
}

void TApdTerminal::SetComPort(TApdComPort* port)
{
    if (port == d->port)
        return;
    if (d->port)
        d->port->RemoveAvailReceiver(d->receiverId);
    d->port = port;
    d->receiverId = -1;
    if (port)
        d->receiverId = port->AddAvailReceiver(
            [this](TApdComPort& cp, std::uint16_t count) { d->receive(cp, count); });
}

TApdComPort* TApdTerminal::ComPort() const
{
    return d->port;
}

bool TApdTerminal::Active() const
{
    return d->active;
}

void TApdTerminal::SetActive(bool active)
{
    d->active = active;
}

void TApdTerminal::SetKeepWhileScrolling(bool keep)
{
    d->keepWhileScrolling = keep;
}

bool TApdTerminal::Scrollback() const
{
    return d->scrollback;
}

void TApdTerminal::SetScrollback(bool scrollback)
{
    if (scrollback == d->scrollback)
        return;
    if (scrollback)
        d->startScrollback();
    else
        d->endScrollback();
}

void TApdTerminal::ClearAll()
{
    d->buffer.clearAll(d->font.color.rgba());
    d->buffer.takeChanges();
    d->topRow = 0;
    d->leftColumn = 0;
    // Scrollback mode, if on, ends at the top left of the empty pane, not at
    // a cursor position in rows that are gone.
    d->saved.topRow = 0;
    d->saved.leftColumn = 0;
    d->saved.cursorRow = 0;
    d->saved.cursorColumn = 0;
    d->updateScrollBar();
    viewport()->update();
    TerminalAccessible::notifyCursor(this);
}

TerminalFont TApdTerminal::Font() const
{
    return d->font;
}

void TApdTerminal::SetFont(const TerminalFont& font)
{
    TerminalFont taken = font;
    if (!QFontInfo(font.font).fixedPitch())
        taken.font = fixedReplacement();
    d->font = taken;
    d->glyphs = {};
    d->buffer.setTextColor(taken.color.rgba());
    d->takeMetrics();
    if (d->scrollback) {
        d->saved.size = d->wholeCells(d->saved.size);
        const int bar = verticalScrollBar()->sizeHint().width();
        const QSize cells = d->wholeCells(size() - QSize(bar, 0));
        resize(cells + QSize(bar, 0));
    } else {
        resize(d->wholeCells(size()));
    }
    d->fitView();
    d->updateScrollBar();
    viewport()->update();
}

void TApdTerminal::SetOnKeyDown(KeyDownEvent handler)
{
    d->onKeyDown = std::move(handler);
}

const CellBuffer& TApdTerminal::Buffer() const
{
    return d->buffer;
}

QSize TApdTerminal::sizeHint() const
{
    return QSize(DisplayColumns * d->cellWidth, DisplayRows * d->cellHeight);
}

int TApdTerminal::TopRow() const
{
    return d->topRow;
}

int TApdTerminal::LeftColumn() const
{
    return d->leftColumn;
}

int TApdTerminal::ShownRows() const
{
    return d->shownRows();
}

int TApdTerminal::ShownColumns() const
{
    return d->shownColumns();
}

QSize TApdTerminal::CellSize() const
{
    return QSize(d->cellWidth, d->cellHeight);
}

QRect TApdTerminal::CellRect(int row, int column) const
{
    return QRect((column - d->leftColumn) * d->cellWidth, (row - d->topRow) * d->cellHeight,
                 d->cellWidth, d->cellHeight);
}

void TApdTerminal::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.fillRect(area, Qt::black);
    painter.setFont(d->font.font);

    const CellBuffer& buffer = d->buffer;
    const int firstRow = std::max(0, d->topRow + area.top() / d->cellHeight);
    const int lastRow = std::min(CellBuffer::Rows - 1, d->topRow + area.bottom() / d->cellHeight);
    const int firstColumn = std::max(0, d->leftColumn + area.left() / d->cellWidth);
    const int lastColumn =
        std::min(CellBuffer::Columns - 1, d->leftColumn + area.right() / d->cellWidth);
    // The glyphs of all cells go out in one run for each font and colour:
    // drawing a run costs much more than the glyphs in it.
    struct Batch
    {
        QRawFont font;
        QGlyphRun::GlyphRunFlags flags;
        std::uint32_t color;
        QList<quint32> indexes;
        QList<QPointF> positions;
    };
    std::vector<Batch> batches;
    auto batchFor = [&batches](const QGlyphRun& run, std::uint32_t color) -> Batch& {
        for (Batch& b : batches)
            if (b.color == color && b.flags == run.flags() && b.font == run.rawFont())
                return b;
        batches.push_back({run.rawFont(), run.flags(), color, {}, {}});
        return batches.back();
    };
    for (int row = firstRow; row <= lastRow; ++row) {
        const int y = (row - d->topRow) * d->cellHeight + d->ascent;
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const std::uint8_t byte = buffer.byteAt(row, column);
            if (byte == ' ' || byte == 0)
                continue;
            const std::uint32_t color = buffer.colorAt(row, column);
            // As drawText() would place it: the glyph's baseline on y.
            const Impl::Glyph& glyph = d->glyphOf(byte);
            const QPointF origin((column - d->leftColumn) * d->cellWidth, y - glyph.ascent);
            for (const QGlyphRun& run : glyph.runs) {
                Batch& batch = batchFor(run, color);
                batch.indexes.append(run.glyphIndexes());
                for (const QPointF& at : run.positions())
                    batch.positions.append(origin + at);
            }
        }
    }
    for (const Batch& batch : batches) {
        QGlyphRun run;
        run.setRawFont(batch.font);
        run.setFlags(batch.flags);
        run.setGlyphIndexes(batch.indexes);
        run.setPositions(batch.positions);
        painter.setPen(QColor::fromRgba(batch.color));
        painter.drawGlyphRun(QPointF(0, 0), run);
    }

    // The caret: a bar under the cursor's cell, while the pane has the focus
    // and shows the cursor.
    if (!d->scrollback && hasFocus()) {
        const QRect cell = CellRect(buffer.cursorRow(), buffer.cursorColumn());
        const int thickness = std::max(2, d->cellHeight / 7);
        painter.fillRect(QRect(cell.left(), cell.bottom() - thickness + 1, cell.width(), thickness),
                         d->font.color);
    }
}

void TApdTerminal::keyPressEvent(QKeyEvent* event)
{
    std::uint16_t key = VirtualKey::fromQtKey(event->key());
    if (d->onKeyDown) {
        try {
            d->onKeyDown(*this, key, event->modifiers());
        } catch (const std::exception& error) {
            ErrorBox::showException(error);
            event->accept();
            return;
        }
    }
    if (d->scrollback && key != 0)
        d->scrollbackKey(key);
    d->sendTyped(*event);
    event->accept();
}

void TApdTerminal::scrollContentsBy(int, int)
{
    if (!d->scrollback)
        return;
    d->topRow = verticalScrollBar()->value();
    viewport()->update();
}

void TApdTerminal::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    d->fitView();
    d->updateScrollBar();
}

void TApdTerminal::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TApdTerminal::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

bool TApdTerminal::focusNextPrevChild(bool)
{
    return false;
}
