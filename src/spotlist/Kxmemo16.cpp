// SPDX-License-Identifier: GPL-3.0-or-later
#include "Kxmemo16.h"

#include "AccessEvents.h"
#include "CaretLineMark.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>
#include <chrono>
#include <utility>
#include <stdexcept>

namespace {

// How long deferred adds wait to reach the document (four times a second).
constexpr std::chrono::milliseconds DeferredMirrorInterval{250};
// The same while lines come faster than the window can show them (more new
// lines at a time than it has rows): its whole content changes between two
// showings anyway, so it is shown once a second.
constexpr std::chrono::milliseconds FloodMirrorInterval{1000};

// A line as the document shows it. A line break inside it (only a carriage
// return ends a line from the node, so a line feed can stay in one) would
// start a second row and split one line into two; it shows as a blank.
// Every other control code but the tab shows as a character of its own, the
// picture of the code (NUL as \u2400, ESC as \u241B, DEL as \u2421) or, for
// 128 to 159, the replacement character: the screen would show a box, and
// what assistive tools read of the window would end at a NUL.
QString shownText(const QByteArray& line)
{
    QString text = QString::fromLatin1(line);
    for (QChar& c : text) {
        const char16_t code = c.unicode();
        if (code == u'\n' || code == u'\r')
            c = QLatin1Char(' ');
        else if (code < 0x20 && code != u'\t')
            c = QChar(char16_t(0x2400 + code));
        else if (code == 0x7F)
            c = QChar(u'\u2421');
        else if (code >= 0x80 && code < 0xA0)
            c = QChar(QChar::ReplacementCharacter);
    }
    return text;
}

// How long a word for the operator stays at the foot of the window.
constexpr std::chrono::seconds WordTime{6};

const QString WordName = QStringLiteral("TkxMemoWord");

} // namespace

TkxMemo::TkxMemo(QWidget* owner) : QPlainTextEdit(owner)
{
    SetWordWrap(false);
    SetReadOnly(true);
    SetMaxRows(10);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUndoRedoEnabled(false);
    m_mirrorTimer.setSingleShot(true);
    m_mirrorTimer.setInterval(DeferredMirrorInterval);
    connect(&m_mirrorTimer, &QTimer::timeout, this, &TkxMemo::mirrorNow);
    new CaretLineMark(this);
    m_wordTimer.setSingleShot(true);
    m_wordTimer.setInterval(WordTime);
    connect(&m_wordTimer, &QTimer::timeout, this, [this] {
        if (m_word)
            m_word->hide();
    });
}

bool TkxMemo::WordWrap() const
{
    return lineWrapMode() != QPlainTextEdit::NoWrap;
}

void TkxMemo::SetWordWrap(bool wrap)
{
    setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TkxMemo::SetReadOnly(bool readOnly)
{
    setReadOnly(readOnly);
    // The operator can still move through the lines and copy from them.
    if (readOnly)
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TkxMemo::SetMaxRows(std::int16_t rows)
{
    if (m_list.setMaxRows(rows))
        viewport()->update();
}

void TkxMemo::SetDXLine(const ShortString& text)
{
    if (m_list.contains(text.bytes()))
        return;
    AddRow(text);
}

void TkxMemo::AddRow(const ShortString& text)
{
    const QByteArray& bytes = text.bytes();
    if (const std::optional<QByteArray> removed = m_list.addRow(bytes)) {
        m_storedCharacters -= removed->size();
        // Otherwise it was a line that had not reached the document yet.
        if (m_droppedLines < m_shownLines)
            ++m_droppedLines;
    }
    if (m_storedCharacters + bytes.size() > m_storeLimit) {
        // Keep the list and the document telling the same story: the top
        // line stays removed, the new one goes.
        m_list.removeNewest();
        mirrorLater();
        throw std::runtime_error("Unable to insert a line");
    }
    m_storedCharacters += bytes.size();
    mirrorLater();
    emit rowAdded(QString::fromLatin1(bytes));
}

void TkxMemo::SetDeferredMirror(bool deferred)
{
    m_deferred = deferred;
    if (!deferred)
        mirrorNow();
}

void TkxMemo::SetLines(const QStringList& lines)
{
    const std::int16_t rows = m_list.maxRows();
    m_list = SpotList();
    m_list.setMaxRows(rows);
    m_storedCharacters = 0;
    m_shownLines = 0;
    m_droppedLines = 0;
    document()->clear();
    for (const QString& line : lines)
        AddRow(ShortString::fromLatin1(line));
}

void TkxMemo::mirrorLater()
{
    if (!m_deferred) {
        mirrorNow();
        return;
    }
    if (m_mirrorTimer.isActive())
        return;
    const int rows = viewport()->height() / std::max(1, fontMetrics().lineSpacing());
    m_mirrorTimer.start(m_lastMirrorAdded > std::max(1, rows) ? FloodMirrorInterval
                                                               : DeferredMirrorInterval);
}

// Brings the document in line with the list: the top lines the list has
// dropped go, the lines it has taken since are appended, in two edits
// whatever their number. The document always shows at least one block; the
// first line goes into it.
void TkxMemo::mirrorNow()
{
    m_mirrorTimer.stop();
    const qsizetype kept = m_shownLines - m_droppedLines;
    const qsizetype waiting = m_list.count() - kept;
    if (m_droppedLines == 0 && waiting == 0)
        return;
    QTextDocument* doc = document();
    QScrollBar* bar = verticalScrollBar();
    const bool followNewest = bar->value() == bar->maximum();
    // A caret on the newest line stays on the newest line, at its start:
    // left where it was, it would end up past the end of the text after a
    // caret at the very end, where a screen reader finds no line to read.
    const bool caretOnNewest =
        m_shownLines > 0 && waiting > 0 && textCursor().blockNumber() == doc->blockCount() - 1;

    // The new lines go in before the old ones go out, in one edit: a full
    // window keeps its number of lines, so the view that follows the newest
    // line stays at the bottom without scrolling. Edits in an edit block
    // move the cursor without laying out any text.
    QTextCursor cursor(doc->lastBlock());
    cursor.beginEditBlock();
    if (waiting > 0) {
        QString added;
        for (qsizetype i = kept; i < m_list.count(); ++i) {
            if (i > kept || m_shownLines > 0)
                added += QChar::ParagraphSeparator;
            added += shownText(m_list.line(i));
        }
        const QTextBlock last = doc->lastBlock();
        const int firstNew = last.blockNumber() + (m_shownLines > 0 ? 1 : 0);
        cursor.setPosition(last.position() + last.length() - 1);
        cursor.insertText(added);
        // A line is shaped once: the layout keeps its glyphs for every
        // repaint (a layout drops them after laying out otherwise).
        for (QTextBlock block = doc->findBlockByNumber(firstNew); block.isValid();
             block = block.next()) {
            block.layout()->setCacheEnabled(true);
            if (m_highlighted || m_marked)
                applyLook(block);
        }
    }
    if (m_droppedLines > 0) {
        cursor.setPosition(0);
        if (m_list.count() > 0) {
            cursor.setPosition(doc->findBlockByNumber(int(m_droppedLines)).position(),
                               QTextCursor::KeepAnchor);
        } else {
            const QTextBlock last = doc->lastBlock(); // one empty block stays
            cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
        }
        cursor.removeSelectedText();
    }
    cursor.endEditBlock();
    m_shownLines = m_list.count();
    m_lastMirrorAdded = waiting;
    m_droppedLines = 0;
    if (caretOnNewest) {
        setTextCursor(QTextCursor(doc->lastBlock()));
        if (hasFocus()) {
            // The operator reads the newest lines as they come: a few
            // together, each of them; more than that, their count and the
            // newest (the rest are there to read with the arrows).
            constexpr qsizetype EachSaidUpTo = 3;
            if (waiting <= EachSaidUpTo) {
                QStringList lines;
                for (QTextBlock block = doc->lastBlock(); block.isValid() && lines.size() < waiting;
                     block = block.previous())
                    lines.prepend(block.text());
                Announce(lines.join(QStringLiteral(".\n")));
            } else {
                Announce(tr("%1 new lines, the newest: %2").arg(waiting).arg(doc->lastBlock().text()));
            }
        }
    }
    if (followNewest)
        bar->setValue(bar->maximum());
}

void TkxMemo::GoToNewest()
{
    mirrorNow();
    setTextCursor(QTextCursor(document()->lastBlock()));
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}

void TkxMemo::ShowWord(const QString& word)
{
    if (!m_word) {
        m_word = new QLabel(this);
        m_word->setObjectName(WordName);
        m_word->setAutoFillBackground(true);
        m_word->setFrameStyle(QFrame::Box | QFrame::Plain);
        m_word->setMargin(2);
        m_word->setAttribute(Qt::WA_TransparentForMouseEvents);
        QPalette palette = m_word->palette();
        palette.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE0));
        palette.setColor(QPalette::WindowText, Qt::black);
        m_word->setPalette(palette);
    }
    m_word->setText(word);
    placeWord();
    m_word->show();
    m_word->raise();
    m_wordTimer.start();
    Announce(word);
}

QString TkxMemo::Word() const
{
    return m_word && m_word->isVisibleTo(this) ? m_word->text() : QString();
}

void TkxMemo::placeWord()
{
    if (!m_word)
        return;
    const QRect area = viewport()->geometry();
    m_word->setMaximumWidth(area.width());
    m_word->adjustSize();
    m_word->move(area.left(), area.bottom() + 1 - m_word->height());
}

void TkxMemo::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    placeWord();
}

void TkxMemo::Announce(const QString& text)
{
    AccessEvents::announce(this, text);
}

void TkxMemo::SetLineLook(LineHighlight highlighted, LineNote note)
{
    m_highlighted = std::move(highlighted);
    m_note = std::move(note);
    // The window's own description, unless it is the one made from a note.
    if (accessibleDescription() != m_madeDescription)
        m_description = accessibleDescription();
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TkxMemo::describeCaretLine,
            Qt::UniqueConnection);
    RefreshLineLooks();
}

void TkxMemo::SetLineMark(LineHighlight marked)
{
    m_marked = std::move(marked);
    RefreshLineLooks();
}

void TkxMemo::RefreshLineLooks()
{
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        applyLook(block);
    cursor.endEditBlock();
    describeCaretLine();
}

void TkxMemo::applyLook(const QTextBlock& block)
{
    // The look a block has now is kept in its format: most lines keep theirs.
    enum Look { Plain, Marked, StandsOut };
    constexpr int LookProperty = QTextFormat::UserProperty + 1;
    const QByteArray text = block.text().toLatin1();
    const Look look = m_highlighted && m_highlighted(text) ? StandsOut
                      : m_marked && m_marked(text)         ? Marked
                                                           : Plain;
    if (block.blockFormat().intProperty(LookProperty) == look)
        return;
    QTextCursor cursor(block);
    QTextBlockFormat format = block.blockFormat();
    format.setProperty(LookProperty, int(look));
    QTextCharFormat chars;
    chars.setFontWeight(look == StandsOut ? QFont::Bold : QFont::Normal);
    chars.setFontUnderline(look == Marked);
    if (look == StandsOut)
        format.setBackground(QColor(0xFF, 0xF0, 0x80));
    else if (look == Marked)
        format.setBackground(QColor(0xD8, 0xF5, 0xD8));
    else
        format.clearBackground();
    cursor.setBlockFormat(format);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(chars);
}

void TkxMemo::describeCaretLine()
{
    if (!m_note)
        return;
    const QString note = m_note(textCursor().block().text().toLatin1());
    const QString description =
        note.isEmpty() ? m_description : QStringLiteral("%1. %2").arg(note, m_description);
    m_madeDescription = description;
    if (description != accessibleDescription())
        setAccessibleDescription(description);
}

bool TkxMemo::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && m_note) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QTextBlock block = cursorForPosition(help->pos()).block();
        const QRectF shape = blockBoundingGeometry(block).translated(contentOffset());
        const QString note =
            shape.contains(help->pos()) ? m_note(block.text().toLatin1()) : QString();
        if (note.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(note), viewport(),
                               shape.toRect());
        return true;
    }
    return QPlainTextEdit::viewportEvent(event);
}

QByteArray TkxMemo::lineAt(const QPoint& viewportPos) const
{
    return cursorForPosition(viewportPos).block().text().toLatin1();
}

void TkxMemo::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_earlierPressLine = std::exchange(m_pressedLine, lineAt(event->position().toPoint()));
        m_lastPressTime = event->timestamp();
    }
    QPlainTextEdit::mousePressEvent(event);
}

// The line the first click of the double-click was on. The second press
// comes as a press of its own before the double-click (with its time), or
// as the double-click alone.
void TkxMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    std::optional<QByteArray> line =
        event->timestamp() == m_lastPressTime ? m_earlierPressLine : m_pressedLine;
    m_pressedLine.reset();
    m_earlierPressLine.reset();
    QPlainTextEdit::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit LineActivated(line ? *line : lineAt(event->position().toPoint()));
}

void TkxMemo::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        emit LineActivated(textCursor().block().text().toLatin1());
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}
