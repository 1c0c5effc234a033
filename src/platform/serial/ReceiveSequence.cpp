// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReceiveSequence.h"

#include "ApdErrors.h"
#include "AsciiCase.h"

#include <algorithm>
#include <span>
#include <stdexcept>

namespace {

using AsciiCase::upper;

// An event carries its count in 16 bits, so deliver() splits longer runs: 70000 bytes go out as
// 65535 and then 4465.
constexpr qsizetype MaxEventCount = 0xFFFF;

} // namespace

template <typename Call> void ReceiveSequence::runGuarded(const Call& call)
{
    try {
        call();
    } catch (const std::exception& error) {
        reportError(error);
    } catch (...) {
        // Something thrown that is no std::exception is wrapped, since the error handler takes
        // only that type.
        reportError(std::runtime_error("Unknown error in a receive handler"));
    }
}

void ReceiveSequence::reportError(const std::exception& error)
{
    if (m_errorHandler)
        m_errorHandler(error);
}

std::uint16_t ReceiveSequence::addTrigger(const QByteArray& text, bool ignoreCase)
{
    if (text.size() > MaxTriggerLength)
        throw ETriggerTooLong("Trigger text is longer than 21 characters");
    if (triggerCount() >= MaxTriggers)
        throw ENoMoreTriggers("No more data triggers can be armed (20 are armed)");
    const std::uint16_t handle = m_nextHandle++;
    // The text is folded once here, so take() has to fold only the incoming byte.
    m_triggers.push_back({handle, ignoreCase ? AsciiCase::fold(text) : text, ignoreCase, {}, 0});
    return handle;
}

int ReceiveSequence::addAvailReceiver(AvailHandler receiver)
{
    const int id = m_nextReceiverId++;
    m_receivers.push_back({id, std::make_shared<const AvailHandler>(std::move(receiver))});
    return id;
}

void ReceiveSequence::removeAvailReceiver(int id)
{
    // An id not in the list removes nothing. A receiver may remove itself while it runs, since
    // raiseAvail() holds its handler.
    std::erase_if(m_receivers, [id](const Receiver& r) { return r.id == id; });
}

void ReceiveSequence::append(const QByteArray& bytes)
{
    // Dropped bytes go for good once they are most of the store.
    if (m_front > 0 && m_front >= m_store.size() / 2) {
        // m_checked and m_readPos count from m_front, so they stay right when the bytes move, even
        // in the middle of an event.
        m_store.remove(0, m_front);
        m_front = 0;
    }
    m_store.append(bytes);
}

void ReceiveSequence::drop(qsizetype count)
{
    m_front += count;
    if (m_front >= m_store.size()) {
        m_store.clear();
        m_front = 0;
    }
}

void ReceiveSequence::clear()
{
    m_store.clear();
    m_front = 0;
    m_checked = 0;
    // Code that called a handler compares this number afterwards to learn that its counts and
    // positions no longer apply.
    ++m_generation;
    m_inEvent = false;
    m_eventCount = 0;
    m_readPos = 0;
    for (Trigger& t : m_triggers)
        t.seenCount = 0;
}

char ReceiveSequence::getChar()
{
    if (!m_inEvent || m_readPos >= m_eventCount)
        throw EBufferIsEmpty("No received character is left to read");
    return storedAt(m_readPos++);
}

void ReceiveSequence::process()
{
    // A handler running a nested event loop leads back here: the bytes wait
    // for the outer call.
    if (m_delivering)
        return;
    m_delivering = true;
    // A destructor lowers the flag, so it also falls when an exception leaves the loop; left up,
    // it would block every later process().
    struct Done
    {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_delivering};

    // Once everything stored is checked, what is left goes out in one event;
    // bytes arriving meanwhile keep the loop going. When a handler cleared
    // the store, bytes of a new opening may follow.
    while (m_checked < stored()) {
        // The check comes first because it advances m_checked and its handlers may append or
        // clear. Unread bytes stay counted as checked, so they neither keep the loop going nor
        // match twice.
        if (checkNextByte() && m_checked == stored())
            deliver(stored());
    }
}

bool ReceiveSequence::Trigger::take(char byte)
{
    const qsizetype length = text.size();
    if (length == 0)
        return false;
    if (ignoreCase)
        byte = upper(byte);
    if (seenCount == length) {
        // The window slides by one: for the text "AB", a window "XA" becomes "A" before 'B' is
        // added and completes the match.
        std::copy(seen.begin() + 1, seen.begin() + length, seen.begin());
        --seenCount;
    }
    seen[size_t(seenCount++)] = byte;
    if (seenCount < length || byte != text.back() ||
        !std::equal(seen.begin(), seen.begin() + length, text.constBegin()))
        return false;
    // With the text "AA", the input "AAA" therefore matches once, at its second byte.
    seenCount = 0; // the next match starts after this one
    return true;
}

bool ReceiveSequence::checkNextByte()
{
    const char byte = storedAt(m_checked++);
    // Handles are copied out because a data handler may arm a trigger, which can reallocate
    // m_triggers.
    std::array<std::uint16_t, MaxTriggers> handles;
    size_t matchedCount = 0;
    qsizetype matchedLength = 0;
    for (Trigger& t : m_triggers) {
        if (t.take(byte)) {
            handles[matchedCount++] = t.handle;
            matchedLength = std::max(matchedLength, t.text.size());
        }
    }
    if (matchedCount == 0)
        return true;

    const auto matched = std::span(handles).first(matchedCount);
    // The longest match sets the cut. With "abcOK" checked and "OK" matched, 5 - 2 = 3 bytes go
    // out first; "OK" itself stays stored for a later event. Zero or less means that no
    // undelivered byte precedes the text.
    const qsizetype before = m_checked - matchedLength;
    if (before > 0 && !deliver(before))
        return false;
    const unsigned generation = m_generation;
    for (const std::uint16_t handle : matched) {
        if (m_dataHandler) {
            const std::shared_ptr<const DataHandler> handler = m_dataHandler;
            runGuarded([&] { (*handler)(handle); });
        }
        if (generation != m_generation)
            return false;
    }
    return true;
}

bool ReceiveSequence::deliver(qsizetype count)
{
    qsizetype remaining = std::min(count, stored());
    while (remaining > 0) {
        const auto chunk = std::uint16_t(std::min(remaining, MaxEventCount));
        bool stopped = false;
        const qsizetype dropped = raiseAvail(chunk, stopped);
        if (stopped)
            return false;
        // Bytes nobody read wait for the next event.
        if (dropped < chunk)
            break;
        remaining -= dropped;
    }
    return true;
}

qsizetype ReceiveSequence::raiseAvail(std::uint16_t count, bool& stopped)
{
    const unsigned generation = m_generation;
    qsizetype mostRead = 0;
    bool anyReceiver = false;

    const auto serve = [&](const AvailHandler& handler) {
        anyReceiver = true;
        m_inEvent = true;
        m_eventCount = count;
        m_readPos = 0;
        runGuarded([&] { handler(count); });
        // clear() has already reset the counts, so nothing may be dropped or subtracted after it.
        if (generation != m_generation)
            return false;
        mostRead = std::max(mostRead, m_readPos);
        return true;
    };

    if (m_availHandler) {
        const std::shared_ptr<const AvailHandler> handler = m_availHandler;
        if (!serve(*handler)) {
            stopped = true;
            return 0;
        }
    }
    // A receiver may add or remove receivers while it is served: those there
    // at the start are served, unless removed before their turn. Receivers
    // keep the order of their ids, which only grow.
    const int lastId = m_receivers.empty() ? 0 : m_receivers.back().id;
    int servedId = 0;
    for (;;) {
        // Searching by id survives changes to the vector. With ids 1 to 3, a receiver added during
        // the event gets 4, which is above lastId, and waits for the next event.
        const auto it = std::find_if(m_receivers.begin(), m_receivers.end(),
                                     [servedId](const Receiver& r) { return r.id > servedId; });
        if (it == m_receivers.end() || it->id > lastId)
            break;
        servedId = it->id;
        const std::shared_ptr<const AvailHandler> handler = it->handler;
        if (!serve(*handler)) {
            stopped = true;
            return 0;
        }
    }
    m_inEvent = false;

    // If one receiver reads 3 of 8 bytes and another 5, then 5 are dropped and 3 come again.
    const qsizetype dropped = anyReceiver ? mostRead : qsizetype(count);
    drop(dropped);
    // m_front has moved forward, so the checked count shrinks by the same amount to mark the same
    // byte.
    m_checked -= dropped;
    return dropped;
}
