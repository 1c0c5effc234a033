// SPDX-License-Identifier: GPL-3.0-or-later
#include "Terminal.h"

#include "AccessEvents.h"
#include "ApdErrors.h"
#include "AsciiCase.h"
#include "CellBuffer.h"
#include "ComPort.h"
#include "Glyphs.h"
#include "TerminalAccessible.h"
#include "TerminalViewport.h"
#include "TypedLines.h"
#include "VirtualKeys.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRawFont>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr int DisplayRows = 8;
constexpr int DisplayColumns = 80;
// How long received text may wait to be painted (25 times a second).
constexpr std::chrono::milliseconds RepaintInterval{40};
// The same while text comes faster than the pane can show it (a page or
// more of new lines between two paints): the pane jumps a page at a time
// then, at most five times a second, since no one could read the lines in
// between.
constexpr std::chrono::milliseconds JumpRepaintInterval{200};
// How long a notice waits for the end of the node's line on the cursor's row
// (the port gathers received bytes for at most 120 ms).
constexpr std::chrono::milliseconds NoticeWait{1000};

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
        return QByteArray(1, char(AsciiCase::upper(text[0].unicode()) - 'A' + 1));
    QByteArray bytes;
    for (const QChar c : text) {
        if (c.unicode() <= 0xff)
            bytes.append(char(c.unicode()));
    }
    return bytes;
}

// Ctrl+Shift+C: the copy of terminal programs, which the node never gets
// (Ctrl+C without Shift is the node's 3).
bool isCopyKey(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    return event.key() == Qt::Key_C && mods == (Qt::ControlModifier | Qt::ShiftModifier);
}

} // namespace

struct TApdTerminal::Impl
{
    TApdTerminal* q;
    CellBuffer buffer;
    QPointer<TApdComPort> port;
    int receiverId = -1;
    bool active = false;
    bool keepWhileScrolling = false;
    // What received text makes of the cells while the operator reads back:
    // the buffer as scrollback mode began, written on; shown when it ends.
    // The buffer's 200 rows bound it, as they bound what the pane shows.
    std::optional<CellBuffer> kept;
    TerminalFont font;
    // The text area: the viewport once the pane is laid out on the screen,
    // before that the pane itself (it has no frame, and no scroll bar yet).
    TerminalViewport view{buffer,
                          [this] { return q->isVisible() ? q->viewport()->size() : q->size(); }};
    int ascent = 11;
    // In scrollback mode, the row a screen reader reads: the one the view
    // last moved to.
    int readingRow = 0;
    TerminalAccessible::Told told; // the text as assistive tools know it
    // Tells assistive tools the line still coming once no more comes for a
    // while (a prompt, a line cut by a slow link).
    QTimer quietTimer;
    // Keys were typed: what comes next (their echo) is told as it comes.
    bool echoDue = false;
    bool echoing = false; // it came: the next paint tells all
    KeyDownEvent onKeyDown;
    ErrorSink errorSink;
    TypedLines typedLines;

    // The cells marked with the mouse, from where the button went down to
    // where it is dragged, both included. Rows count from the first row the
    // buffer ever had, so a mark stays on its text as rows move up.
    struct Place
    {
        std::int64_t row = 0;
        int column = 0;
    };
    std::optional<Place> markFrom;
    std::optional<Place> markTo;

    Place placeAt(QPoint at) const
    {
        const QSize cell = view.cellSize();
        const int row =
            std::clamp(view.topRow() + at.y() / cell.height(), 0, buffer.rowsWritten() - 1);
        const int column =
            std::clamp(view.leftColumn() + at.x() / cell.width(), 0, CellBuffer::Columns - 1);
        return Place{row + std::int64_t(buffer.rowsLost()), column};
    }

    // The marked cells in rows of the buffer, in reading order; false when
    // none are marked (or what was marked has gone out at the top).
    struct Mark
    {
        int firstRow, firstColumn, lastRow, lastColumn;
    };
    std::optional<Mark> mark() const
    {
        if (!markFrom || !markTo)
            return std::nullopt;
        Place a = *markFrom;
        Place b = *markTo;
        if (std::tie(b.row, b.column) < std::tie(a.row, a.column))
            std::swap(a, b);
        if (a.row == b.row && a.column == b.column)
            return std::nullopt;
        const auto lost = std::int64_t(buffer.rowsLost());
        if (b.row - lost < 0)
            return std::nullopt;
        Mark m{int(a.row - lost), a.column,
               int(std::min<std::int64_t>(b.row - lost, buffer.rowsWritten() - 1)), b.column};
        if (m.firstRow < 0)
            m = Mark{0, 0, m.lastRow, m.lastColumn};
        return m;
    }

    void clearMark()
    {
        markFrom.reset();
        markTo.reset();
    }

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

    // The pane's size when scrollback mode began.
    QSize savedSize;

    explicit Impl(TApdTerminal* owner) : q(owner), font(initialFont())
    {
        buffer.clearAll(font.color.rgba());
        repaintTimer.setSingleShot(true);
        repaintTimer.setInterval(RepaintInterval);
        QObject::connect(&repaintTimer, &QTimer::timeout, q, [this] { repaintReceived(); });
        quietTimer.setSingleShot(true);
        QObject::connect(&quietTimer, &QTimer::timeout, q,
                         [this] { TerminalAccessible::notifyText(q, told, true); });
        noticeTimer.setSingleShot(true);
        noticeTimer.setInterval(NoticeWait);
        QObject::connect(&noticeTimer, &QTimer::timeout, q, [this] {
            if (view.scrollback()) {
                keep(takeNotices());
                return;
            }
            writeNotices();
            show({});
        });
    }

    void takeMetrics()
    {
        const QFontMetrics metrics(font.font);
        int width = metrics.averageCharWidth();
        if (width <= 0)
            width = metrics.horizontalAdvance(QLatin1Char('M'));
        view.setCellSize(QSize(width, metrics.height()));
        ascent = metrics.ascent();
    }

    void updateScrollBar()
    {
        QScrollBar* bar = q->verticalScrollBar();
        if (!view.scrollback()) {
            bar->setRange(0, 0);
            return;
        }
        bar->setRange(0, view.maxTopRow());
        bar->setPageStep(view.shownRows());
        bar->setSingleStep(1);
        bar->setValue(view.topRow());
    }

    // The port's byte-available event: the bytes are taken while the pane
    // shows what comes (active, in normal mode, the port open), and shown.
    void receive(TApdComPort& cp, std::uint16_t count)
    {
        if (!active || !cp.Open())
            return;
        if (view.scrollback()) {
            // Unless kept, the bytes wait in the port until the mode ends.
            if (keepWhileScrolling)
                keep(takeBytes(cp, count));
            return;
        }
        show(takeBytes(cp, count));
    }

    // The bytes of the event being delivered.
    static QByteArray takeBytes(TApdComPort& cp, std::uint16_t count) { return cp.GetBlock(count); }


    // Writes received bytes into the buffer, moves the view after the cursor
    // and has the changed rows painted soon.
    void show(const QByteArray& bytes)
    {
        const int oldTop = view.topRow();
        const int oldCursorRow = buffer.cursorRow();
        if (echoDue && !bytes.isEmpty()) {
            echoDue = false;
            echoing = true;
        }
        for (const char c : bytes) {
            told.writing(std::uint8_t(c), buffer);
            buffer.write(std::uint8_t(c));
            if (c == '\n') {
                ++waitingLineFeeds;
                if (!notices.isEmpty() && cursorRowEmpty())
                    writeNotices();
            }
        }
        if (!notices.isEmpty() && cursorRowEmpty())
            writeNotices();
        view.followCursor();
        const CellBuffer::Changes changes = buffer.takeChanges();
        if (view.topRow() != oldTop) {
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

    // Lines of the program's own waiting to be written (ShowNotice): after
    // the end of the node's line on the cursor's row, or when no more of it
    // comes for a while, on a row of their own.
    QByteArray notices;
    QTimer noticeTimer;

    static bool cursorRowEmpty(const CellBuffer& cells)
    {
        return cells.cursorColumn() == 0 &&
               cells.rowBytes(cells.cursorRow()).find_first_not_of(std::string(" \0", 2)) ==
                   std::string::npos;
    }
    bool cursorRowEmpty() const { return cursorRowEmpty(buffer); }
    QByteArray takeNotices()
    {
        const bool rowEmpty = cursorRowEmpty(kept ? *kept : buffer);
        return (rowEmpty ? QByteArray() : QByteArray("\r\n")) + std::exchange(notices, {});
    }
    void writeNotices()
    {
        noticeTimer.stop();
        for (const char c : takeNotices()) {
            buffer.write(std::uint8_t(c));
            if (c == '\n')
                ++waitingLineFeeds;
        }
    }

    // Writes bytes received in scrollback mode on the cells kept for later:
    // the same work per byte as showing them, and nothing painted.
    void keep(const QByteArray& bytes)
    {
        if (!kept)
            kept = buffer; // as the mode began: nothing writes the cells in it
        kept->write(bytes.constData(), std::size_t(bytes.size()));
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
    // the text that came with it.
    void repaintReceived()
    {
        if (waitingAll)
            q->viewport()->update();
        else if (waitingFirst <= waitingLast)
            q->viewport()->update(view.rowsRect(waitingFirst, waitingLast, q->viewport()->width()));
        jumping = waitingLineFeeds >= view.shownRows();
        waitingLineFeeds = 0;
        waitingAll = false;
        waitingFirst = CellBuffer::Rows;
        waitingLast = -1;
        // Rows are told once their line end came; the echo of typed keys
        // at once; a line still coming when no more comes for a while.
        if (TerminalAccessible::notifyText(q, told, std::exchange(echoing, false)))
            quietTimer.start(TerminalAccessible::quietWait());
        else
            quietTimer.stop();
    }

    void startScrollback()
    {
        savedSize = q->size();
        q->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        view.beginScrollback();
        readingRow = view.topRow();
        updateScrollBar();
        q->viewport()->update();
    }

    void endScrollback()
    {
        // The pane's size as scrollback began, with no scroll bar; then the
        // place it began at, as far as that shows the cursor's row.
        q->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        q->resize(savedSize);
        view.endScrollback();
        updateScrollBar();
        // What was kept meanwhile comes after the cursor.
        if (kept) {
            buffer = std::move(*kept);
            kept.reset();
            waitingAll = true;
            show({});
        }
        q->viewport()->update();
    }

    // The pane's own keys in scrollback mode: moving the view.
    // Up, Page Up and Page Down read the row at the top of the view, Down
    // the row that came in at its bottom.
    void scrollbackKey(std::uint16_t key)
    {
        const bool moved = view.scrollbackKey(key);
        switch (key) {
        case VirtualKey::Down:
            readingRow = std::min(view.topRow() + view.shownRows(), buffer.rowsWritten()) - 1;
            break;
        case VirtualKey::Up:
        case VirtualKey::Prior:
        case VirtualKey::Next:
            readingRow = view.topRow();
            break;
        default:
            break;
        }
        TerminalAccessible::notifyCaret(q);
        if (!moved)
            return;
        q->verticalScrollBar()->setValue(view.topRow());
        q->viewport()->update();
    }

    void sendTyped(const QKeyEvent& event)
    {
        if (!port || !port->Open())
            return;
        const QByteArray bytes = typedBytes(event);
        try {
            for (const char c : bytes) {
                port->PutChar(c);
                typedLines.typed(std::string_view(&c, 1));
                echoDue = true;
            }
        } catch (const std::exception& error) {
            reportError(errorSink, error);
        }
    }

    // F7 and F8: an older or newer typed line replaces the line being typed,
    // typed to the node as the keys would have been (the node echoes it);
    // Enter then sends it. Nothing happens while the port is closed.
    void recall(bool older)
    {
        if (!port || !port->Open())
            return;
        const std::string bytes = older ? typedLines.older() : typedLines.newer();
        if (bytes.empty()) {
            AccessEvents::announce(q, older ? QStringLiteral("No older typed line")
                                            : QStringLiteral("No newer typed line"));
            return;
        }
        try {
            for (const char c : bytes)
                port->PutChar(c);
            echoDue = true;
        } catch (const std::exception& error) {
            reportError(errorSink, error);
            return;
        }
        const std::string& line = typedLines.current();
        AccessEvents::announce(q, line.empty()
                                      ? QStringLiteral("Blank line")
                                      : QString::fromLatin1(line.data(), qsizetype(line.size())));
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
    return d->view.scrollback();
}

void TApdTerminal::SetScrollback(bool scrollback)
{
    if (scrollback == d->view.scrollback())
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
    d->kept.reset(); // received before the clear: gone with the rest
    d->clearMark();
    d->view.clear();
    d->readingRow = 0;
    d->updateScrollBar();
    viewport()->update();
    d->told.rewrittenRow.reset();
    d->told.afterCarriageReturn = false;
    d->quietTimer.stop();
    TerminalAccessible::notifyText(this, d->told, true);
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
    if (d->kept)
        d->kept->setTextColor(taken.color.rgba());
    d->takeMetrics();
    if (d->view.scrollback()) {
        d->savedSize = d->view.wholeCells(d->savedSize);
        const int bar = verticalScrollBar()->sizeHint().width();
        const QSize cells = d->view.wholeCells(size() - QSize(bar, 0));
        resize(cells + QSize(bar, 0));
    } else {
        resize(d->view.wholeCells(size()));
    }
    d->view.fit();
    d->updateScrollBar();
    viewport()->update();
}

void TApdTerminal::SetOnKeyDown(KeyDownEvent handler)
{
    d->onKeyDown = std::move(handler);
}

void TApdTerminal::SetErrorSink(ErrorSink sink)
{
    d->errorSink = std::move(sink);
}

const CellBuffer& TApdTerminal::Buffer() const
{
    return d->buffer;
}

QSize TApdTerminal::sizeHint() const
{
    const QSize cell = d->view.cellSize();
    return QSize(DisplayColumns * cell.width(), DisplayRows * cell.height());
}

int TApdTerminal::TopRow() const
{
    return d->view.topRow();
}

int TApdTerminal::ReadingRow() const
{
    return d->view.scrollback() ? d->readingRow : d->buffer.cursorRow();
}

int TApdTerminal::LeftColumn() const
{
    return d->view.leftColumn();
}

int TApdTerminal::ShownRows() const
{
    return d->view.shownRows();
}

int TApdTerminal::ShownColumns() const
{
    return d->view.shownColumns();
}

QSize TApdTerminal::CellSize() const
{
    return d->view.cellSize();
}

QRect TApdTerminal::CellRect(int row, int column) const
{
    return d->view.cellRect(row, column);
}

void TApdTerminal::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.fillRect(area, Qt::black);
    painter.setFont(d->font.font);

    const CellBuffer& buffer = d->buffer;
    if (const std::optional<Impl::Mark> mark = d->mark()) {
        const QColor highlight = palette().color(QPalette::Highlight);
        for (int row = std::max(mark->firstRow, d->view.topRow()); row <= mark->lastRow; ++row) {
            const int first = row == mark->firstRow ? mark->firstColumn : 0;
            const int last = row == mark->lastRow ? mark->lastColumn : CellBuffer::Columns - 1;
            painter.fillRect(CellRect(row, first).united(CellRect(row, last)) & area, highlight);
        }
    }
    const int topRow = d->view.topRow();
    const int leftColumn = d->view.leftColumn();
    const int cellWidth = d->view.cellSize().width();
    const int cellHeight = d->view.cellSize().height();
    const int firstRow = std::max(0, topRow + area.top() / cellHeight);
    const int lastRow = std::min(CellBuffer::Rows - 1, topRow + area.bottom() / cellHeight);
    const int firstColumn = std::max(0, leftColumn + area.left() / cellWidth);
    const int lastColumn = std::min(CellBuffer::Columns - 1, leftColumn + area.right() / cellWidth);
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
        const int y = (row - topRow) * cellHeight + d->ascent;
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const std::uint8_t byte = buffer.byteAt(row, column);
            if (byte == ' ' || byte == 0)
                continue;
            const std::uint32_t color = buffer.colorAt(row, column);
            // As drawText() would place it: the glyph's baseline on y.
            const Impl::Glyph& glyph = d->glyphOf(byte);
            const QPointF origin((column - leftColumn) * cellWidth, y - glyph.ascent);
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
    if (!d->view.scrollback() && hasFocus()) {
        const QRect cell = CellRect(buffer.cursorRow(), buffer.cursorColumn());
        const int thickness = std::max(2, cellHeight / 7);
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
            reportError(d->errorSink, error);
            event->accept();
            return;
        }
    }
    if (d->view.scrollback() && key != 0)
        d->scrollbackKey(key);
    if (isCopyKey(*event))
        CopyToClipboard();
    else if (key == VirtualKey::F7 || key == VirtualKey::F8)
        d->recall(key == VirtualKey::F7);
    else
        d->sendTyped(*event);
    event->accept();
}

QString TApdTerminal::CopyText(int* rows) const
{
    const CellBuffer& buffer = d->buffer;
    QStringList lines;
    if (const std::optional<Impl::Mark> mark = d->mark()) {
        for (int row = mark->firstRow; row <= mark->lastRow; ++row)
            lines << TerminalGlyphs::plainRow(buffer, row, row == mark->firstRow ? mark->firstColumn : 0,
                               row == mark->lastRow ? mark->lastColumn : CellBuffer::Columns - 1);
    } else {
        const int top = d->view.topRow();
        const int end = std::min(top + d->view.shownRows(), buffer.rowsWritten());
        for (int row = top; row < end; ++row)
            lines << TerminalGlyphs::plainRow(buffer, row);
    }
    if (rows)
        *rows = int(lines.size());
    return lines.join(QLatin1Char('\n'));
}

void TApdTerminal::CopyToClipboard()
{
    int rows = 0;
    QGuiApplication::clipboard()->setText(CopyText(&rows));
    AccessEvents::announce(this, rows == 1 ? QStringLiteral("1 line copied")
                                           : QStringLiteral("%1 lines copied").arg(rows));
}

bool TApdTerminal::HasSelection() const
{
    return d->mark().has_value();
}

void TApdTerminal::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    d->markFrom = d->placeAt(event->position().toPoint());
    d->markTo.reset();
    viewport()->update();
    event->accept();
}

void TApdTerminal::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !d->markFrom) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    d->markTo = d->placeAt(event->position().toPoint());
    viewport()->update();
    event->accept();
}

void TApdTerminal::scrollContentsBy(int, int)
{
    if (!d->view.scrollback())
        return;
    if (d->view.setTopRow(verticalScrollBar()->value())) {
        d->readingRow = d->view.topRow();
        TerminalAccessible::notifyCaret(this);
    }
    viewport()->update();
}

void TApdTerminal::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    d->view.fit();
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

void TApdTerminal::ShowNotice(const QByteArray& line)
{
    d->notices += line + "\r\n";
    if (d->view.scrollback()) {
        d->keep(d->takeNotices());
        return;
    }
    // The node's line on the cursor's row may have more to come, received
    // before the notice and not delivered yet: the notice follows its end.
    if (d->cursorRowEmpty())
        d->show({});
    else if (!d->noticeTimer.isActive())
        d->noticeTimer.start();
}
