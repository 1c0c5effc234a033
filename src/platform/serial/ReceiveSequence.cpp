#include "ReceiveSequence.h"

#include "ApdErrors.h"

#include <algorithm>
#include <stdexcept>

namespace {

char upperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

QByteArray upperAscii(QByteArray text)
{
    for (char& c : text)
        c = upperAscii(c);
    return text;
}

constexpr qsizetype MaxEventCount = 0xFFFF;

} // namespace

std::uint16_t ReceiveSequence::addTrigger(const QByteArray& text, bool ignoreCase)
{
    if (text.size() > MaxTriggerLength)
        throw ETriggerTooLong("Trigger text is longer than 21 characters");
    if (triggerCount() >= MaxTriggers)
        throw ENoMoreTriggers("No more data triggers can be armed (20 are armed)");
    const std::uint16_t handle = m_nextHandle++;
    m_triggers.push_back({handle, ignoreCase ? upperAscii(text) : text, ignoreCase, {}});
    return handle;
}

int ReceiveSequence::addAvailReceiver(AvailHandler receiver)
{
    const int id = m_nextReceiverId++;
    m_receivers.push_back({id, std::move(receiver)});
    return id;
}

void ReceiveSequence::removeAvailReceiver(int id)
{
    std::erase_if(m_receivers, [id](const Receiver& r) { return r.id == id; });
}

void ReceiveSequence::append(const QByteArray& bytes)
{
    m_store.append(bytes);
}

void ReceiveSequence::clear()
{
    m_store.clear();
    m_checked = 0;
    ++m_generation;
    m_inEvent = false;
    m_eventCount = 0;
    m_readPos = 0;
    for (Trigger& t : m_triggers)
        t.seen.clear();
}

char ReceiveSequence::getChar()
{
    if (!m_inEvent || m_readPos >= m_eventCount)
        throw EBufferIsEmpty("No received character is left to read");
    return m_store.at(m_readPos++);
}

void ReceiveSequence::process()
{
    // A handler running a nested event loop leads back here: the bytes wait
    // for the outer call.
    if (m_delivering)
        return;
    m_delivering = true;
    struct Done
    {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_delivering};

    while (m_checked < m_store.size()) {
        bool stopped = false;
        while (!stopped && m_checked < m_store.size())
            stopped = !checkNextByte();
        if (stopped)
            continue; // the store was cleared; bytes of a new opening may follow
        // Everything stored is checked: what is left goes out in one event.
        // Bytes arriving meanwhile keep the loop going.
        deliver(m_store.size());
    }
}

bool ReceiveSequence::checkNextByte()
{
    const char byte = m_store.at(m_checked++);
    std::vector<std::uint16_t> matched;
    qsizetype matchedLength = 0;
    for (Trigger& t : m_triggers) {
        if (t.text.isEmpty())
            continue;
        t.seen.append(t.ignoreCase ? upperAscii(byte) : byte);
        if (t.seen.size() > t.text.size())
            t.seen.remove(0, 1);
        if (t.seen == t.text) {
            matched.push_back(t.handle);
            matchedLength = std::max(matchedLength, t.text.size());
            t.seen.clear(); // the next match starts after this one
        }
    }
    if (matched.empty())
        return true;

    const qsizetype before = m_checked - matchedLength;
    if (before > 0 && !deliver(before))
        return false;
    const unsigned generation = m_generation;
    for (const std::uint16_t handle : matched) {
        if (m_dataHandler) {
            const DataHandler handler = m_dataHandler;
            runGuarded([&] { handler(handle); });
        }
        if (generation != m_generation)
            return false;
    }
    return true;
}

bool ReceiveSequence::deliver(qsizetype count)
{
    qsizetype remaining = std::min(count, m_store.size());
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
        if (generation != m_generation)
            return false;
        mostRead = std::max(mostRead, m_readPos);
        return true;
    };

    if (m_availHandler) {
        const AvailHandler handler = m_availHandler;
        if (!serve(handler)) {
            stopped = true;
            return 0;
        }
    }
    // A receiver may remove itself or another one while it is served.
    std::vector<int> ids;
    for (const Receiver& r : m_receivers)
        ids.push_back(r.id);
    for (const int id : ids) {
        const auto it = std::find_if(m_receivers.begin(), m_receivers.end(),
                                     [id](const Receiver& r) { return r.id == id; });
        if (it == m_receivers.end())
            continue;
        const AvailHandler handler = it->handler;
        if (!serve(handler)) {
            stopped = true;
            return 0;
        }
    }
    m_inEvent = false;

    const qsizetype drop = anyReceiver ? mostRead : qsizetype(count);
    m_store.remove(0, drop);
    m_checked -= drop;
    return drop;
}

void ReceiveSequence::runGuarded(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& error) {
        if (m_errorHandler)
            m_errorHandler(error);
    } catch (...) {
        if (m_errorHandler)
            m_errorHandler(std::runtime_error("Unknown error in a receive handler"));
    }
}
