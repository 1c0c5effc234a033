// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the telnet layer of a network node. The input is a series
// of reads, each a length byte followed by that many bytes (the last one may
// be short), fed to one decoder; a length byte 0 is the end of a connection
// (the decoder is reset, as at a new connection). Checked for each
// connection, against a second reading of the rules over its whole stream at
// once:
// - the text delivered, concatenated, is every byte that is not part of a
//   command, in order: IAC IAC as one 0xFF, the NUL after a CR dropped, option
//   requests, sub-negotiations (given up after their longest) and other
//   commands left out, wherever the reads cut the stream, and nothing left
//   unfinished by the connection before changes it;
// - every answer is a three-byte option command, no more answers than
//   requests, never an agreement to an option other than echo and
//   suppress-go-ahead, and no such option refused twice in one direction;
// - escaping typed bytes doubles each 0xFF and keeps every other byte.
#include "TelnetCodec.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

constexpr std::uint8_t Iac = 255;
constexpr std::uint8_t Se = 240;
constexpr std::uint8_t Sb = 250;

std::uint8_t at(const QByteArray& s, qsizetype i)
{
    return std::uint8_t(s.at(i));
}

struct Model
{
    QByteArray text;
    int requests = 0;
};

Model model(const QByteArray& s)
{
    Model m;
    bool afterCr = false;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const std::uint8_t c = at(s, i);
        if (c != Iac) {
            if (c == 0 && afterCr) {
                afterCr = false;
            } else {
                m.text.append(char(c));
                afterCr = c == '\r';
            }
            ++i;
            continue;
        }
        if (i + 1 >= n)
            break;
        const std::uint8_t verb = at(s, i + 1);
        if (verb == Iac) {
            m.text.append(char(Iac));
            afterCr = false;
            i += 2;
        } else if (verb >= 251) {
            if (i + 2 < n)
                ++m.requests;
            i += 3;
        } else if (verb == Sb) {
            // Up to IAC SE, or its longest; inside, IAC and the byte after it
            // go together.
            qsizetype k = i + 2;
            int count = 0;
            while (k < n) {
                const bool iac = at(s, k) == Iac;
                ++count;
                ++k;
                if (!iac) {
                    if (count >= Telnet::Decoder::MostSubBytes)
                        break;
                    continue;
                }
                if (k >= n)
                    break;
                const bool se = at(s, k) == Se;
                ++count;
                ++k;
                if (se || count >= Telnet::Decoder::MostSubBytes)
                    break;
            }
            i = k;
        } else {
            i += 2;
        }
    }
    return m;
}

struct Connection
{
    QByteArray stream;
    QByteArray text;
    QByteArray replies;
};

void checkConnection(const Connection& c)
{
    const Model expected = model(c.stream);
    check(c.text == expected.text);

    const QByteArray& replies = c.replies;
    check(replies.size() % 3 == 0);
    check(replies.size() / 3 <= expected.requests);
    int refusedHis[256] = {};
    int refusedOurs[256] = {};
    for (qsizetype i = 0; i < replies.size(); i += 3) {
        check(at(replies, i) == Iac);
        const std::uint8_t verb = at(replies, i + 1);
        const std::uint8_t opt = at(replies, i + 2);
        check(verb >= 251);
        const bool wanted = opt == Telnet::OptEcho || opt == Telnet::OptSuppressGoAhead;
        if (!wanted) {
            check(verb == Telnet::DONT || verb == Telnet::WONT);
            int& count = verb == Telnet::DONT ? refusedHis[opt] : refusedOurs[opt];
            check(++count == 1);
        }
        if (opt == Telnet::OptEcho)
            check(verb != Telnet::WILL); // the program never echoes
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    Connection connection;
    Telnet::Decoder decoder;
    qsizetype pos = 0;
    while (pos < input.size()) {
        const qsizetype length = at(input, pos++);
        if (length == 0) {
            checkConnection(connection);
            connection = {};
            decoder.reset();
            continue;
        }
        const QByteArray read = input.mid(pos, length);
        pos += length;
        connection.stream += read;
        connection.text += decoder.decode(read);
        connection.replies += decoder.takeReplies();
    }
    checkConnection(connection);

    const QByteArray escaped = Telnet::escapeTyped(input);
    check(escaped.size() == input.size() + input.count(char(Iac)));
    QByteArray undone = escaped;
    undone.replace(QByteArray(2, char(Iac)), QByteArray(1, char(Iac)));
    check(undone == input);
    return 0;
}
