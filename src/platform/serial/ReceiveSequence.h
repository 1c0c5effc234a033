// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The receive side of a port object without any device: the store of received
// bytes, the armed data triggers and the byte-available and data events.
//
// Bytes are appended as the device delivers them, in pieces of any size, and
// process() then checks them one at a time against every armed trigger:
//
//  - when triggers match at a byte, the undelivered bytes before the matched
//    text go out in one byte-available event, then each matching trigger
//    raises one data event, in arming order;
//  - when the last stored byte has been checked, the bytes not delivered yet
//    go out in one byte-available event.
//
// Every receiver of a byte-available event reads the same bytes from the
// first one with getChar(); afterwards the store drops as many bytes as the
// receiver that read the most. Bytes nobody read stay and come again with the
// next event. With no receiver at all the bytes of the event are dropped.
//
// No event is raised while one is being handled. A handler may run a nested
// event loop: bytes appended meanwhile wait, and the outermost process()
// handles them after the handler has returned. clear() (the port closing)
// stops a delivery under way.

#include <QByteArray>
#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class ReceiveSequence
{
public:
    using AvailHandler = std::function<void(std::uint16_t count)>;
    using DataHandler = std::function<void(std::uint16_t triggerHandle)>;
    using ErrorHandler = std::function<void(const std::exception& error)>;

    static constexpr int MaxTriggers = 20;
    static constexpr int MaxTriggerLength = 21;

    ReceiveSequence() = default;
    ReceiveSequence(const ReceiveSequence&) = delete;
    ReceiveSequence& operator=(const ReceiveSequence&) = delete;

    // Arms a trigger and returns its handle. ENoMoreTriggers when 20 are armed,
    // ETriggerTooLong for a text above 21 characters. An ignore-case trigger
    // keeps its text in upper case and compares received bytes in upper case.
    std::uint16_t addTrigger(const QByteArray& text, bool ignoreCase);
    int triggerCount() const { return int(m_triggers.size()); }

    // The first handler of every byte-available event, then the receivers in
    // the order they were added.
    void setAvailHandler(AvailHandler handler)
    {
        m_availHandler =
            handler ? std::make_shared<const AvailHandler>(std::move(handler)) : nullptr;
    }
    int addAvailReceiver(AvailHandler receiver);
    void removeAvailReceiver(int id);
    void setDataHandler(DataHandler handler)
    {
        m_dataHandler = handler ? std::make_shared<const DataHandler>(std::move(handler)) : nullptr;
    }
    // An exception escaping a handler goes here; the delivery goes on.
    void setErrorHandler(ErrorHandler handler) { m_errorHandler = std::move(handler); }

    // Stores received bytes; process() raises the events for them.
    void append(const QByteArray& bytes);
    void process();
    // Drops every stored byte and the matching progress of all triggers; the
    // triggers stay armed. A delivery under way stops.
    void clear();

    // The next byte of the byte-available event being handled, for the
    // receiver being served. EBufferIsEmpty past its last byte or outside an
    // event.
    char getChar();

    bool isDelivering() const { return m_delivering; }
    qsizetype storedBytes() const { return stored(); }

private:
    struct Trigger
    {
        std::uint16_t handle;
        QByteArray text;
        bool ignoreCase;
        // The last bytes checked since the last match, at most as many as the
        // text is long, the newest last.
        std::array<char, MaxTriggerLength> seen{};
        qsizetype seenCount = 0;
        // Takes the next checked byte; true when the text has just been seen.
        bool take(char byte);
    };
    // Handlers are shared so that an event holds on to the one it runs, even
    // when that one is replaced or removed meanwhile, without copying it.
    struct Receiver
    {
        int id;
        std::shared_ptr<const AvailHandler> handler;
    };

    // Checks the next stored byte; false when delivery stopped.
    bool checkNextByte();
    // Delivers up to `count` bytes from the front of the store; false when
    // delivery stopped (the store was cleared).
    bool deliver(qsizetype count);
    // One byte-available event of at most 65535 bytes; the bytes dropped.
    qsizetype raiseAvail(std::uint16_t count, bool& stopped);
    template <typename Call> void runGuarded(const Call& call);
    void reportError(const std::exception& error);

    // The bytes of the store not dropped yet: the first one is the first
    // byte not delivered. Dropping bytes moves m_front instead of the bytes.
    qsizetype stored() const { return m_store.size() - m_front; }
    char storedAt(qsizetype i) const { return m_store.at(m_front + i); }
    void drop(qsizetype count);

    std::vector<Trigger> m_triggers;
    std::uint16_t m_nextHandle = 1;
    std::shared_ptr<const AvailHandler> m_availHandler;
    std::vector<Receiver> m_receivers;
    int m_nextReceiverId = 1;
    std::shared_ptr<const DataHandler> m_dataHandler;
    ErrorHandler m_errorHandler;

    QByteArray m_store;        // received bytes; those before m_front are dropped
    qsizetype m_front = 0;     // the first byte not delivered
    qsizetype m_checked = 0;   // bytes from m_front on already checked
    unsigned m_generation = 0; // counts clear() calls
    bool m_delivering = false;

    // The byte-available event being handled.
    bool m_inEvent = false;
    qsizetype m_eventCount = 0;
    qsizetype m_readPos = 0;
};
