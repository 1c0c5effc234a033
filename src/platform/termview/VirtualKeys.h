// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Virtual key codes of the keys the terminal's key handler looks at, and the
// code of a Qt key. Letters are their upper-case ASCII codes, digits theirs.

#include <cstdint>

namespace VirtualKey {

constexpr std::uint16_t Back = 8;
constexpr std::uint16_t Tab = 9;
constexpr std::uint16_t Return = 13;
constexpr std::uint16_t Shift = 16;
constexpr std::uint16_t Control = 17;
constexpr std::uint16_t Menu = 18; // Alt
constexpr std::uint16_t Escape = 27;
constexpr std::uint16_t Space = 32;
constexpr std::uint16_t Prior = 33; // Page Up
constexpr std::uint16_t Next = 34;  // Page Down
constexpr std::uint16_t End = 35;
constexpr std::uint16_t Home = 36;
constexpr std::uint16_t Left = 37;
constexpr std::uint16_t Up = 38;
constexpr std::uint16_t Right = 39;
constexpr std::uint16_t Down = 40;
constexpr std::uint16_t Insert = 45;
constexpr std::uint16_t Delete = 46;
constexpr std::uint16_t F1 = 112; // F1 to F12: 112 to 123
constexpr std::uint16_t F7 = 118;
constexpr std::uint16_t F8 = 119;

// The virtual key code of a Qt::Key value; 0 for a key without one.
std::uint16_t fromQtKey(int qtKey);

} // namespace VirtualKey
