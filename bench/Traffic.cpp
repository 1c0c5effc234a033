// SPDX-License-Identifier: GPL-3.0-or-later
#include "Traffic.h"

#include <array>

namespace Traffic {

namespace {

// Each step can be undone (an added constant, a shift folded in, an odd multiplier), so different
// inputs give different results. Nothing is stored: the same number gives the same bits in every
// run.
std::uint64_t mix(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Takes r apart digit by digit, each division removing what was just used. With r = 1234 the digit
// is 4, 123 is odd so three letters follow, and 61 gives J, C, A: "Q4JCA". Once r is used up, the
// remaining letters are A.
QByteArray call(std::uint64_t r)
{
    QByteArray c("Q");
    c.append(char('0' + r % 10));
    r /= 10;
    const int letters = 2 + int(r % 2);
    r /= 2;
    for (int i = 0; i < letters; ++i) {
        c.append(char('A' + r % 26));
        r /= 26;
    }
    return c;
}

constexpr std::array<const char*, 8> comments{"up 2", "CQ CQ",     "tnx QSO",   "599 in JO22",
                                              "loud", "FT8 -12dB", "QSX 14027", "pse QRZ"};

QByteArray spot(std::uint64_t n)
{
    const std::uint64_t r = mix(n);
    const std::uint64_t band = r % 7;
    static constexpr std::array<int, 7> base{1800, 3500, 7000, 10100, 14000, 21000, 28000};
    // At most 349 kHz above the base, so 10100 gives 10100 to 10449.
    const int khz = base[band] + int((r >> 8) % 350);
    const int tenth = int((r >> 20) % 10);
    // The time runs from 1000 to 2399, so it keeps four digits without padding, and moves on every
    // third n.
    return "DX de " + call(r >> 24) + ":" + QByteArray(4, ' ') + QByteArray::number(khz) + "." +
           QByteArray::number(tenth) + "  " + call(mix(r)) + "  " + comments[(r >> 40) % 8] + "  " +
           QByteArray::number(1000 + (n / 3) % 1400) + "Z";
}

} // namespace

// The remainder of n by 20 picks the kind of line, so the mix is the same in every 20 lines. The
// changed seed gives other bits than spot(n) uses.
QByteArray line(std::uint64_t n)
{
    const std::uint64_t r = mix(n ^ 0x5555);
    const QByteArray who = call(r);
    switch (n % 20) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        return spot(n);
    case 8:
        // A spot sent again a few lines later, now and then in small letters.
        if ((n / 20) % 2)
            return spot(n - 15);
        else {
            // The first six bytes, "DX de ", keep their case; the call, comment and final Z after
            // them become small.
            const QByteArray again = spot(n - 13);
            return again.left(6) + again.mid(6).toLower();
        }
    case 9:
        return spot(n) + "\a";
    case 10:
        return "To ALL de " + who + ": net tonight on " + QByteArray::number(3700 + r % 100) +
               " kHz, everyone welcome";
    case 11:
        return "To LOCAL de " + who + ": meeting number " + QByteArray::number(n) + " at 8";
    case 12:
        return who + " says: good morning, " + QByteArray::number(n % 97) + " dB here";
    case 13:
        return who + "/P shouts: QRV 20m SSB, serial " + QByteArray::number(n);
    case 14:
        return "WWV de " + who + " " + QByteArray::number(n % 24) +
               "Z: SFI=" + QByteArray::number(60 + r % 200) + ", A=" + QByteArray::number(r % 50) +
               ", K=" + QByteArray::number(r % 9) + ", No storms";
    case 15:
        return QByteArray(UserTrigger) + " " + who + ": are you there? (" + QByteArray::number(n) +
               ")";
    case 16:
        return "Cluster: " + QByteArray::number(r % 100) + " nodes, " +
               QByteArray::number(r % 1000) + " users, uptime " + QByteArray::number(n) + " s";
    case 17:
        return "dx de " + who + ": 14025.0 in small letters, not a spot " + QByteArray::number(n);
    case 18:
        // An empty line still gets its CR LF in block().
        return "";
    default:
        return "Q1NODE-2 " + QByteArray::number(n % 1440) + "Z cluster >";
    }
}

// The 1000.0 kHz lies below the lowest base in spot(), 1800, so no generated spot can equal it.
QByteArray marker(int n)
{
    return "DX de Q0END:    1000.0  Q0END  marker " + QByteArray::number(n) + "  0000Z";
}

QByteArray block(std::uint64_t n, std::uint64_t count)
{
    QByteArray bytes;
    // 80 bytes a line is only an estimate; longer text makes the array grow.
    bytes.reserve(qsizetype(count * 80));
    for (std::uint64_t i = n; i < n + count; ++i)
        bytes += line(i) + "\r\n";
    return bytes;
}

} // namespace Traffic
