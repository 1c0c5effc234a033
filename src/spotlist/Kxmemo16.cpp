#include "Kxmemo16.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <stdexcept>

TkxMemo::TkxMemo(QWidget* owner) : QPlainTextEdit(owner)
{
    SetWordWrap(false);
    SetReadOnly(true);
    SetMaxRows(10);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUndoRedoEnabled(false);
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
    const SpotList::Change change = m_list.addRow(text.bytes());
    mirror(change, text.bytes());
}

void TkxMemo::SetLines(const QStringList& lines)
{
    const std::int16_t rows = m_list.maxRows();
    m_list = SpotList();
    m_list.setMaxRows(rows);
    m_storedCharacters = 0;
    document()->clear();
    for (const QString& line : lines)
        AddRow(ShortString::fromLatin1(line));
}

// Brings the document in line with the list after one add. A failure to
// store the new line leaves the top line removed, as the list has it.
void TkxMemo::mirror(const SpotList::Change& change, const QByteArray& text)
{
    QScrollBar* bar = verticalScrollBar();
    const bool followNewest = bar->value() == bar->maximum();
    QTextCursor cursor(document());
    if (change.removedTop) {
        cursor.movePosition(QTextCursor::Start);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        m_storedCharacters -= cursor.selectedText().size();
        if (document()->blockCount() > 1)
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    if (m_storedCharacters + text.size() > m_storeLimit) {
        // Keep the list and the document telling the same story.
        m_list.removeNewest();
        throw std::runtime_error("Unable to insert a line");
    }
    cursor.movePosition(QTextCursor::End);
    // The document always shows one block; the first line goes into it.
    if (m_list.count() > 1)
        cursor.insertBlock();
    cursor.insertText(QString::fromLatin1(text));
    m_storedCharacters += text.size();
    if (followNewest)
        bar->setValue(bar->maximum());
}
