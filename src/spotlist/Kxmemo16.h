// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TkxMemo: a read-only, vertically scrolling window of text lines that holds
// at most MaxRows lines, drops its top (oldest) line to make room for a new
// one and refuses a line it already shows. Lines arrive by writing DXLine.

#include "ShortString.h"
#include "SpotList.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>

class TkxMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TkxMemo(QWidget* owner = nullptr);

    bool WordWrap() const;
    void SetWordWrap(bool wrap);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly);

    std::int16_t MaxRows() const { return m_list.maxRows(); }
    // Values outside 0 to 256 are ignored; a smaller capacity takes effect at
    // the next add.
    void SetMaxRows(std::int16_t rows);

    // Writing adds the text once; reading always gives the empty text.
    ShortString DXLine() const { return {}; }
    void SetDXLine(const ShortString& text);

    // Appends the text as the last line, first removing the top line when the
    // window is full. No duplicate check.
    void AddRow(const ShortString& text);

    // Replaces the content by these lines, as the form loads its initial one.
    void SetLines(const QStringList& lines);

    qsizetype LineCount() const { return m_list.count(); }
    QString Line(qsizetype i) const { return QString::fromLatin1(m_list.line(i)); }

    // How many characters the window's text store takes in all; an add that
    // would go past it fails with "Unable to insert a line".
    void SetTextStoreLimit(qsizetype characters) { m_storeLimit = characters; }

    // Off (the default): every add reaches the document at once. On: the
    // adds of a quarter of a second reach it together, in one edit (of a
    // second while more lines come at a time than the window has rows); the
    // lines (LineCount, Line) are up to date at once either way. Switching
    // it off brings the document up to date.
    void SetDeferredMirror(bool deferred);
    // How long the deferred adds waiting now wait in all (0 when none wait).
    int MirrorDelayMs() const { return m_mirrorTimer.isActive() ? m_mirrorTimer.interval() : 0; }

    // How a line is shown beyond its text: whether it stands out (a
    // background of its own), asked as lines reach the document and for
    // every line by RefreshLineLooks (no function: no line stands out); and
    // its note, for its tool tip and for assistive tools while the caret is
    // on it.
    using LineHighlight = std::function<bool(const QByteArray& line)>;
    using LineNote = std::function<QString(const QByteArray& line)>;
    void SetLineLook(LineHighlight highlighted, LineNote note);
    // A second look, for lines worth a glance that do not stand out (a spot
    // the station needs): underlined on a pale green band. The note says why
    // in words, for assistive tools and the tool tip.
    void SetLineMark(LineHighlight marked);
    void RefreshLineLooks();

    // Puts the caret at the start of the newest line and the view on it.
    void GoToNewest();

    // A word for the operator about the window (a tuning done or failed):
    // shown across the foot of the window for a few seconds, and announced
    // to assistive tools wherever the focus is.
    void ShowWord(const QString& word);
    QString Word() const; // the word shown now; empty when none is
    // Announced to assistive tools only: a notification named by the text.
    void Announce(const QString& text);

signals:
    // The operator chose a line: a double-click on it, or Enter on the
    // caret's line.
    void LineActivated(const QByteArray& line);
    // A line was added (by DXLine or AddRow), with its text.
    void rowAdded(const QString& text);

protected:
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyLook(const class QTextBlock& block);
    QByteArray lineAt(const QPoint& viewportPos) const;
    void placeWord();
    void describeCaretLine();

    void mirrorLater();
    void mirrorNow();

    SpotList m_list;
    qsizetype m_storedCharacters = 0; // in the list, and so in the document
    qsizetype m_storeLimit = 1 << 20;
    // The lines the document shows and how many of them the list has dropped
    // since; the list's lines after those kept are not in the document yet.
    qsizetype m_shownLines = 0;
    qsizetype m_droppedLines = 0;
    qsizetype m_lastMirrorAdded = 0; // lines the last catching up brought
    bool m_deferred = false;
    QTimer m_mirrorTimer;
    LineHighlight m_highlighted;
    LineHighlight m_marked;
    LineNote m_note;
    QString m_description;     // the window's own, before any line's note
    QString m_madeDescription; // the last one made from a line's note
    // The line under the pointer at the last press: a double-click chooses
    // it, even when new lines have scrolled another one under the pointer
    // before the second click.
    std::optional<QByteArray> m_pressedLine;
    std::optional<QByteArray> m_earlierPressLine;
    quint64 m_lastPressTime = 0;
    class QLabel* m_word = nullptr;
    QTimer m_wordTimer;
};
