// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Line settings of a serial port object, as a value that can be copied between
// port objects (the main port and the one the options dialog edits).
//
// The enumerations have a fixed 8-bit underlying type, so a value read from the
// settings file that lies outside the named ones can be held unchanged; code
// that maps a value onto a table checks the range first.

#include <cstdint>

enum class TParity : std::uint8_t { pNone = 0, pOdd = 1, pEven = 2, pMark = 3, pSpace = 4 };
enum class TSWFlowOptions : std::uint8_t {
    swfNone = 0,
    swfReceive = 1,
    swfTransmit = 2,
    swfBoth = 3
};
enum class TTapiMode : std::uint8_t { tmNone = 0, tmAuto = 1, tmOn = 2, tmOff = 3 };

// A set of hardware flow options, one bit each.
struct HWFlowOptions
{
    static constexpr std::uint8_t hwfUseDTR = 1u << 0;
    static constexpr std::uint8_t hwfUseRTS = 1u << 1;
    static constexpr std::uint8_t hwfRequireDSR = 1u << 2;
    static constexpr std::uint8_t hwfRequireCTS = 1u << 3;

    std::uint8_t bits = 0;

    bool has(std::uint8_t flag) const { return (bits & flag) != 0; }
    bool isEmpty() const { return bits == 0; }
    friend bool operator==(const HWFlowOptions&, const HWFlowOptions&) = default;
};

// Every setting of a port object. A new port object starts with these values.
struct PortSettings
{
    std::uint16_t ComNumber = 0; // 0 means no port selected
    std::int32_t Baud = 19200;
    TParity Parity = TParity::pNone;
    std::uint16_t DataBits = 8;
    std::uint16_t StopBits = 1;
    HWFlowOptions HWFlow{};
    TSWFlowOptions SWFlowOptions = TSWFlowOptions::swfNone;
    char XOnChar = 17;
    char XOffChar = 19;
    TTapiMode TapiMode = TTapiMode::tmAuto;
    std::uint16_t InSize = 4096;      // receive buffer, bytes
    std::uint16_t OutSize = 4096;     // transmit buffer, bytes
    std::uint16_t BufferFull = 3686;  // receive flow control holds the sender above this
    std::uint16_t BufferResume = 410; // and releases it again below this
    bool AutoOpen = true;             // kept and copied; the port opens only when Open is written

    friend bool operator==(const PortSettings&, const PortSettings&) = default;
};
