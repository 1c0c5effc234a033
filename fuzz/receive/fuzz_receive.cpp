// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the receive side of the port as the main window uses it:
// the line trigger (carriage return, ignore case) and maybe a second trigger,
// the capture of every byte-available event into a 255-character line buffer,
// maybe a second receiver standing for the terminal pane, and the routing of
// the gathered line at every data event. The input is
//   flags [second-trigger-length text] [user-trigger-length text] reads...
// where each read is a length byte followed by that many bytes (the last one
// may be short). Checked, against a plain second reading of the rules:
// - the data events are exactly the trigger matches, in stream order and, at
//   one byte, in arming order: every carriage return gives one line event;
// - at a data event the bytes before the longest matched text have been
//   delivered, and nothing after them;
// - the bytes delivered, concatenated, are exactly the bytes received; the
//   second receiver reads the same bytes as the capture;
// - reading past the bytes of an event fails with EBufferIsEmpty;
// - the line buffer never exceeds 255 characters and holds the first 255 of
//   the bytes delivered since the previous data event;
// - the routing picks the first marker found and its cut is a suffix of the
//   line buffer; the trimmed text has no blank or control character at
//   either end.
#include "ApdErrors.h"
#include "LineRouter.h"
#include "ReceiveSequence.h"
#include "ShortString.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

struct TriggerModel
{
    std::uint16_t handle;
    QByteArray text; // as armed: upper case when ignoring case
    bool ignoreCase;
    qsizetype lastEnd = 0; // the next match starts at or after this position
};

// One expected data event: the handle and the number of bytes delivered
// before it.
struct Event
{
    std::uint16_t handle;
    qsizetype delivered;
};

// readEnds: where each read ended; at that point everything stored has gone
// out.
std::vector<Event> expectedEvents(const QByteArray& stream, std::vector<TriggerModel> triggers,
                                  const std::vector<qsizetype>& readEnds)
{
    std::vector<Event> events;
    qsizetype delivered = 0;
    auto nextEnd = readEnds.begin();
    for (qsizetype i = 0; i < stream.size(); ++i) {
        while (nextEnd != readEnds.end() && *nextEnd <= i)
            delivered = std::max(delivered, *nextEnd++);
        std::vector<std::uint16_t> matched;
        qsizetype longest = 0;
        for (TriggerModel& t : triggers) {
            const qsizetype n = t.text.size();
            if (n == 0 || i + 1 - t.lastEnd < n)
                continue;
            bool equal = true;
            for (qsizetype k = 0; k < n && equal; ++k) {
                const char c = stream[i + 1 - n + k];
                equal = (t.ignoreCase ? upper(c) : c) == t.text[k];
            }
            if (equal) {
                matched.push_back(t.handle);
                longest = std::max(longest, n);
                t.lastEnd = i + 1;
            }
        }
        if (!matched.empty())
            delivered = std::max(delivered, i + 1 - longest);
        for (const std::uint16_t h : matched)
            events.push_back({h, delivered});
    }
    return events;
}

// Whether reading one byte more than an event holds fails as it must.
bool readingPastTheEndFails(ReceiveSequence& rs)
{
    try {
        (void)rs.getChar();
    } catch (const EBufferIsEmpty&) {
        return true;
    }
    return false;
}

bool isBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

void checkRoute(const QByteArray& line, const QByteArray& userTrigger)
{
    struct Row
    {
        QByteArray marker;
        qsizetype lookBehind;
        LineRouter::Window window;
    };
    const std::array<Row, 7> rows{{
        {"DX de", 0, LineRouter::Window::DX},
        {"ALL de", 0, LineRouter::Window::Announcements},
        {"LOCAL de", 0, LineRouter::Window::Announcements},
        {"says:", 8, LineRouter::Window::Announcements},
        {"shouts:", 8, LineRouter::Window::Announcements},
        {"WWV de", 0, LineRouter::Window::Announcements},
        {userTrigger, 0, LineRouter::Window::Announcements},
    }};
    const LineRouter::Route route = LineRouter::route(line, userTrigger);
    check(line.endsWith(route.cut));

    LineRouter::Window window = LineRouter::Window::None;
    QByteArray cut;
    for (const Row& row : rows) {
        const qsizetype found = row.marker.isEmpty() ? -1 : line.indexOf(row.marker);
        if (found >= 0) {
            window = row.window;
            cut = line.mid(std::max<qsizetype>(0, found - row.lookBehind));
            break;
        }
    }
    check(route.window == window);
    check(route.cut == cut);

    const QByteArray trimmed = LineRouter::TrimLine(route.cut);
    check(route.cut.contains(trimmed));
    check(trimmed.isEmpty() ||
          (!isBlankOrControl(trimmed.front()) && !isBlankOrControl(trimmed.back())));
    // The trim only takes blanks and control characters away.
    qsizetype kept = 0;
    for (const char c : route.cut)
        kept += isBlankOrControl(c) ? 0 : 1;
    qsizetype keptTrimmed = 0;
    for (const char c : trimmed)
        keptTrimmed += isBlankOrControl(c) ? 0 : 1;
    check(kept == keptTrimmed);
}

class Input
{
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool atEnd() const { return m_pos >= m_size; }
    std::uint8_t byte() { return atEnd() ? 0 : m_data[m_pos++]; }
    QByteArray bytes(std::size_t n)
    {
        n = std::min(n, m_size - std::min(m_pos, m_size));
        QByteArray b(reinterpret_cast<const char*>(m_data + m_pos), qsizetype(n));
        m_pos += n;
        return b;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    const std::uint8_t flags = in.byte();
    const bool secondTrigger = flags & 0x01;
    const bool secondIgnoresCase = flags & 0x02;
    const bool paneReceiver = flags & 0x04;
    const bool paneReadsPast = flags & 0x08;
    const bool ownUserTrigger = flags & 0x10;
    const bool paneFirst = flags & 0x20; // the pane is the first handler, the capture a receiver

    ReceiveSequence rs;
    std::vector<TriggerModel> triggers;
    triggers.push_back({rs.addTrigger("\r", true), "\r", true});
    if (secondTrigger) {
        const QByteArray text =
            in.bytes(std::size_t(in.byte() % ReceiveSequence::MaxTriggerLength) + 1);
        QByteArray armed = text;
        if (secondIgnoresCase)
            for (char& c : armed)
                c = upper(c);
        triggers.push_back({rs.addTrigger(text, secondIgnoresCase), armed, secondIgnoresCase});
    }
    const QByteArray userTrigger =
        ownUserTrigger ? in.bytes(in.byte() % (ReceiveSequence::MaxTriggerLength + 1))
                       : QByteArray("Q9XQZ de");

    QByteArray received;
    std::vector<qsizetype> readEnds;
    QByteArray captured;
    QByteArray paneRead;
    QByteArray sinceLastEvent;
    ShortString lineBuffer;
    std::vector<Event> events;
    bool inHandler = false;

    const auto capture = [&](std::uint16_t count) {
        check(!inHandler);
        inHandler = true;
        for (std::uint16_t i = 0; i < count; ++i) {
            const char c = rs.getChar();
            captured.append(c);
            sinceLastEvent.append(c);
            lineBuffer.append(c);
            check(lineBuffer.length() <= ShortString::MaxLength);
        }
        inHandler = false;
    };
    const auto pane = [&](std::uint16_t count) {
        check(!inHandler);
        for (std::uint16_t i = 0; i < count; ++i)
            paneRead.append(rs.getChar());
        if (paneReadsPast)
            check(readingPastTheEndFails(rs));
    };
    if (paneReceiver && paneFirst) {
        rs.setAvailHandler(pane);
        rs.addAvailReceiver(capture);
    } else {
        rs.setAvailHandler(capture);
        if (paneReceiver)
            rs.addAvailReceiver(pane);
    }
    rs.setErrorHandler([](const std::exception&) { std::abort(); });
    rs.setDataHandler([&](std::uint16_t handle) {
        check(!inHandler);
        events.push_back({handle, captured.size()});
        check(lineBuffer.bytes() == sinceLastEvent.left(ShortString::MaxLength));
        checkRoute(lineBuffer.bytes(), userTrigger);
        lineBuffer.clear();
        sinceLastEvent.clear();
    });

    while (!in.atEnd()) {
        const QByteArray read = in.bytes(in.byte());
        received += read;
        readEnds.push_back(received.size());
        rs.append(read);
        rs.process();
        check(!rs.isDelivering());
        // Everything received so far has been checked and delivered.
        check(rs.storedBytes() == 0);
        check(captured == received);
    }

    const std::vector<Event> expected = expectedEvents(received, triggers, readEnds);
    check(events.size() == expected.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        check(events[i].handle == expected[i].handle);
        check(events[i].delivered == expected[i].delivered);
    }
    qsizetype lineEvents = 0;
    for (const Event& e : events)
        lineEvents += e.handle == triggers.front().handle ? 1 : 0;
    check(lineEvents == received.count('\r'));
    if (paneReceiver)
        check(paneRead == captured);

    // Outside an event there is nothing to read.
    check(readingPastTheEndFails(rs));
    return 0;
}
