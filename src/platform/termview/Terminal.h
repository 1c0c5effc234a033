// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TApdTerminal: the terminal pane. It shows the bytes the port receives as
// plain text in a buffer of 200 rows of 80 columns (CellBuffer), sends every
// typed character to the port as one byte without showing it, and has a
// scrollback mode in which it takes nothing from the port and lets the
// operator move through the rows written so far.
//
// Two keys of its own send nothing to the node: Ctrl+Shift+C copies the
// cells marked with the mouse (or, with none marked, the rows shown) to the
// clipboard as plain text, and F7 and F8 recall older and newer lines of
// the last 50 typed (TypedLines), typing them to the node.

#include "ErrorSink.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <cstdint>
#include <functional>
#include <memory>

class TApdComPort;
class CellBuffer;

// A font with its colour, copied as a whole.
struct TerminalFont
{
    QFont font;
    QColor color;
};

class TApdTerminal : public QAbstractScrollArea
{
    Q_OBJECT
public:
    // Runs before the pane's own handling of a key. key is the virtual key
    // code (33 Page Up, 35 End, 38 Up, 27 Esc...). When the handler throws,
    // the error goes to the error sink and the key goes no further.
    using KeyDownEvent =
        std::function<void(TApdTerminal& sender, std::uint16_t& key, Qt::KeyboardModifiers shift)>;

    explicit TApdTerminal(QWidget* parent = nullptr);
    ~TApdTerminal() override;

    // The port whose received bytes the pane takes (while Active, the port is
    // open and the pane is in normal mode) and to which typed characters go.
    void SetComPort(TApdComPort* port);
    TApdComPort* ComPort() const;

    bool Active() const;
    void SetActive(bool active);

    // Scrollback mode. Writing the present value changes nothing.
    bool Scrollback() const;
    void SetScrollback(bool scrollback);
    // Whether the pane keeps what is received in scrollback mode and shows it
    // when the mode ends (for a node that is not paused while the operator
    // reads back); what it keeps is bounded by its 200 rows, as what it shows.
    void SetKeepWhileScrolling(bool keep);

    // Empties all 200 rows, history included; cursor and view to the top left.
    void ClearAll();

    TerminalFont Font() const;
    // Only fixed-pitch fonts are taken: a variable-pitch one becomes the face
    // "Terminal" (or the system's fixed font where there is none) at 9 points
    // in the chosen colour.
    void SetFont(const TerminalFont& font);

    void SetOnKeyDown(KeyDownEvent handler);
    // Where a failing key handler's error, or a typed character the port
    // refused, goes: the owner's error box, say.
    void SetErrorSink(ErrorSink sink);

    // The cell buffer, for reading what the pane holds.
    const CellBuffer& Buffer() const;

    // Sizes the pane to a whole number of cells: 8 rows of 80 columns.
    QSize sizeHint() const override;

    // The text of the marked cells, or of the rows shown when none are:
    // each row without its trailing blanks, the rows joined with newlines.
    // rows gets the number of rows in it.
    QString CopyText(int* rows = nullptr) const;
    // Puts CopyText() on the clipboard and tells the operator ("3 lines copied").
    void CopyToClipboard();
    // Whether cells are marked.
    bool HasSelection() const;

    // The view: the first row and column shown, and how many of each fit.
    int TopRow() const;
    int LeftColumn() const;
    // The row a screen reader reads: the cursor's, and in scrollback mode
    // the one the view last moved to (the top row; after Down, the bottom).
    int ReadingRow() const;
    int ShownRows() const;
    int ShownColumns() const;
    // The character cell of the present font, in pixels.
    QSize CellSize() const;
    // Where a cell of the buffer lies in the viewport (it may lie outside).
    QRect CellRect(int row, int column) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Tab is a character for the node, not a move to the next control.
    bool focusNextPrevChild(bool next) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;

public:
    // Writes a line of the program's own (a notice such as "Node lost") on a
    // row of its own, in the pane's colour. It goes to no port and no other
    // receiver of the port. In scrollback mode it waits with what is kept
    // and comes when the mode ends.
    void ShowNotice(const QByteArray& line);
};
