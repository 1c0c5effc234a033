// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace {

struct NumberCase
{
    std::string text;
    std::optional<std::int32_t> plain; // toInt32: the edit fields, the port list
    std::optional<std::int32_t> ini;   // iniToInt32: an integer entry of the settings file
};

void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << '"';
    for (char ch : c.text) {
        if (ch == '\t')
            *os << "\\t";
        else if (ch == '\0')
            *os << "\\0";
        else
            *os << ch;
    }
    *os << '"';
}

constexpr std::int32_t Max = 2147483647;
constexpr std::int32_t Min = -2147483647 - 1;
const std::nullopt_t Bad = std::nullopt;

const NumberCase numberCases[] = {
    // Blanks: skipped in front, refused behind.
    {" 17", 17, 17},
    {"\t 17", 17, 17},
    {"17 ", Bad, Bad},
    {"1 7", Bad, Bad},
    {"- 1", Bad, Bad},
    // Decimal, hexadecimal, signs.
    {"273", 273, 273},
    {"-1", -1, -1},
    {"+5", 5, 5},
    {"$13", 19, 19},
    {"$4B00", 19200, 19200},
    {"$4b00", 19200, 19200},
    {"-$10", -16, -16},
    {"19200", 19200, 19200},
    {"00000000000000000000000017", 17, 17},
    // Nothing to convert.
    {"", Bad, Bad},
    {"   ", Bad, Bad},
    {"+", Bad, Bad},
    {"-", Bad, Bad},
    {"$", Bad, Bad},
    {"-$", Bad, Bad},
    {"--1", Bad, Bad},
    {"+-1", Bad, Bad},
    {"$$1", Bad, Bad},
    {"fast", Bad, Bad},
    {"12a", Bad, Bad},
    {"$4G", Bad, Bad},
    {std::string("1\0", 2), Bad, Bad},
    // The edges of 32 bits.
    {"2147483647", Max, Max},
    {"2147483648", Bad, Bad},
    {"-2147483648", Min, Min},
    {"-2147483649", Bad, Bad},
    {"$7FFFFFFF", Max, Max},
    {"$80000000", Bad, Bad},
    {"-$80000000", Min, Min},
    {"$FFFFFFFF", Bad, Bad},
    {"99999999999999999999999999", Bad, Bad},
    {"$FFFFFFFFFFFFFFFFFFFFFFFF", Bad, Bad},
    // "0x" is the settings file's own spelling of "$", and only as the first
    // two characters.
    {"0x4B00", Bad, 19200},
    {"0X4b00", Bad, 19200},
    {"0x7fffffff", Bad, Max},
    {"0x80000000", Bad, Bad},
    {"0x", Bad, Bad},
    {"0x-5", Bad, Bad},
    {" 0x10", Bad, Bad},
    {"-0x10", Bad, Bad},
    {"+0x10", Bad, Bad},
    {"00x10", Bad, Bad},
};

class NumberTextTest : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(NumberTextTest, readsTheNumberOrRefusesTheText)
{
    const NumberCase& c = GetParam();
    const QByteArrayView text(c.text.data(), qsizetype(c.text.size()));
    EXPECT_EQ(NumberText::toInt32(text), c.plain);
    EXPECT_EQ(NumberText::iniToInt32(text), c.ini);
}

INSTANTIATE_TEST_SUITE_P(Table, NumberTextTest, ::testing::ValuesIn(numberCases));

} // namespace
