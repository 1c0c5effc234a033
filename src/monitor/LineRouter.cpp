// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineRouter.h"

#include <array>

namespace LineRouter {

namespace {

struct Row
{
    QByteArrayView marker;
    qsizetype lookBehind; // characters before the marker that belong to the cut
    Window window;
};

// The fixed rows, tried from the top; the user trigger comes after them.
constexpr std::array<Row, 6> fixedRows{{
    {"DX de", 0, Window::DX},
    {"ALL de", 0, Window::Announcements},
    {"LOCAL de", 0, Window::Announcements},
    {"says:", 8, Window::Announcements},
    {"shouts:", 8, Window::Announcements},
    {"WWV de", 0, Window::Announcements},
}};

bool isBlankOrControl(char c)
{
    // Plain char may be signed; without the cast, bytes from 128 up would be negative and count as
    // blanks.
    return static_cast<unsigned char>(c) <= 32;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The next word of text from at (after blanks), and where it ends.
QByteArrayView nextWord(QByteArrayView text, qsizetype& at)
{
    while (at < text.size() && text[at] == ' ')
        ++at;
    const qsizetype begin = at;
    while (at < text.size() && text[at] != ' ')
        ++at;
    // At the end of the text this is an empty view, which the tests for a date and a time refuse.
    return text.sliced(begin, at - begin);
}

// 25-Dec-2026 (the day may have one digit).
bool isDate(QByteArrayView w)
{
    const qsizetype day = w.indexOf('-');
    // For 25-Dec-2026 day is 2, the size 2 + 9 = 11 and the second dash at 6. The size is tested
    // before w[day + 4] is read. Only the form counts: 99-Abc-0000 passes.
    if (day < 1 || day > 2 || w.size() != day + 9 || w[day + 4] != '-')
        return false;
    for (qsizetype i = 0; i < w.size(); ++i) {
        const bool ok = i == day || i == day + 4 ? true
                        : i > day && i < day + 4 ? isLetter(w[i])
                                                 : isDigit(w[i]);
        if (!ok)
            return false;
    }
    return true;
}

// 1644Z
bool isTime(QByteArrayView w)
{
    return w.size() == 5 && isDigit(w[0]) && isDigit(w[1]) && isDigit(w[2]) && isDigit(w[3]) &&
           w[4] == 'Z';
}

} // namespace

bool isNodePrompt(QByteArrayView line, QByteArrayView userTrigger)
{
    // Trimmed first, as a line end or blank after the ">" would hide it.
    const QByteArray trimmed = TrimLine(line);
    const QByteArrayView text(trimmed);
    // The size of at least 4 asks for something before " de".
    if (!userTrigger.endsWith(" de") || userTrigger.size() < 4 || !text.startsWith(userTrigger) ||
        !text.endsWith('>'))
        return false;
    qsizetype at = userTrigger.size();
    const QByteArrayView station = nextWord(text, at);
    // A colon after the station means talk, not a prompt.
    if (station.isEmpty() || station.endsWith(':'))
        return false;
    // The order matters, as each nextWord() moves at onwards: date first, then time. What stands
    // between the time and the ">" is not looked at.
    return isDate(nextWord(text, at)) && isTime(nextWord(text, at));
}

Route route(QByteArrayView line, QByteArrayView userTrigger)
{
    auto cutAt = [&](qsizetype found, qsizetype lookBehind, Window window) {
        // Stops at the start of the line: "says:" found at 12 cuts from 4, found at 5 from 0.
        const qsizetype start = found > lookBehind ? found - lookBehind : 0;
        return Route{window, line.sliced(start).toByteArray()};
    };
    // The order of the rows decides, not the place in the line: with "LOCAL de" at the start and
    // "DX de" later, the line goes to the DX window, cut from "DX de".
    for (const Row& row : fixedRows) {
        const qsizetype found = line.indexOf(row.marker);
        if (found >= 0)
            return cutAt(found, row.lookBehind, row.window);
    }
    if (!userTrigger.isEmpty()) {
        const qsizetype found = line.indexOf(userTrigger);
        // The trigger counts anywhere in the line, but only a line starting with it can be a
        // prompt.
        if (found >= 0 && !isNodePrompt(line, userTrigger)) {
            Route r = cutAt(found, 0, Window::Announcements);
            r.byUserTrigger = true;
            return r;
        }
    }
    return {};
}

QByteArray TrimLine(QByteArrayView text)
{
    qsizetype first = 0;
    qsizetype end = text.size();
    // In a line of blanks only, first reaches end, the second loop does not run and the result is
    // empty.
    while (first < end && isBlankOrControl(text[first]))
        ++first;
    while (end > first && isBlankOrControl(text[end - 1]))
        --end;
    return text.sliced(first, end - first).toByteArray();
}

} // namespace LineRouter
