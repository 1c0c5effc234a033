// SPDX-License-Identifier: GPL-3.0-or-later
#include "RigctlExchange.h"

namespace Rigctl {

// Translates between tune requests and rigctld's text lines, without touching a socket.
// TuneExchange is a small state machine: start() gives the "F" command, and the caller feeds what
// comes back to received(), whose Step says to send the "M" command, to finish, or that the peer
// failed. The functions in Rigctl supply mode names, read report lines and word the messages.
QByteArray modeFor(Mode mode, double kHz)
{
    switch (mode) {
    case Mode::CW:
        return "CW";
    case Mode::SSB:
        // Lower sideband below 10 MHz, upper from there on: 7100 gives LSB, 14200 gives USB. The
        // 60 m band is the exception, being USB although it lies lower.
        return (kHz < 10000 && BandPlan::bandOf(kHz) != Band::B60m) ? "LSB" : "USB";
    case Mode::AM:
        return "AM";
    case Mode::FM:
        return "FM";
    case Mode::RTTY:
        return "RTTY";
    case Mode::PSK:
    case Mode::FT8:
    case Mode::FT4:
    case Mode::Digital:
        return "PKTUSB";
    case Mode::Other:
        break;
    }
    // An empty name means no mode to set; a TuneExchange given one finishes once the frequency is
    // accepted.
    return {};
}

std::optional<int> reportCode(QByteArrayView line)
{
    const QByteArray text = line.toByteArray().trimmed();
    if (!text.startsWith("RPRT "))
        return std::nullopt;
    bool ok = false;
    // "RPRT -11" gives -11. A report without a readable number gives nothing, so callers treat it
    // like any other line.
    const int code = text.mid(5).trimmed().toInt(&ok);
    return ok ? std::optional<int>(code) : std::nullopt;
}

QString peerName(const QString& host, quint16 port)
{
    // An IPv6 address in brackets, so that the port stands apart.
    const QString shown =
        host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host;
    // "::1" and 4532 give "[::1]:4532".
    return QStringLiteral("%1:%2").arg(shown).arg(port);
}

QString codeText(int code)
{
    switch (code) {
    case -1:
        return QStringLiteral("invalid parameter");
    case -2:
        return QStringLiteral("invalid configuration");
    case -4:
        return QStringLiteral("not implemented by this radio");
    case -5:
        return QStringLiteral("the radio did not answer in time");
    case -6:
        return QStringLiteral("input/output error with the radio");
    case -8:
        return QStringLiteral("protocol error with the radio");
    case -9:
        return QStringLiteral("the radio rejected the command");
    case -11:
        return QStringLiteral("not available on this radio");
    case -16:
        return QStringLiteral("invalid VFO");
    case -17:
        return QStringLiteral("out of the radio's range");
    default:
        return QStringLiteral("error %1").arg(code);
    }
}

} // namespace Rigctl

namespace {

// A line of the peer as a message can show it: printable, at most 40 signs.
QString shown(const QByteArray& line)
{
    QString text;
    // Other bytes become question marks, so a control character from the peer cannot break up the
    // message.
    for (const char c : line.left(40))
        text += (c >= ' ' && c <= '~') ? QChar::fromLatin1(c) : QChar(u'?');
    if (line.size() > 40)
        text += QStringLiteral("...");
    return text;
}

} // namespace

TuneExchange::TuneExchange(qint64 hz, QByteArray mode) : m_hz(hz), m_mode(std::move(mode)) {}

TuneExchange::Step TuneExchange::start()
{
    // For 14025000 Hz this is "F 14025000" and a line break. It is kept because failure messages
    // name the command that was pending.
    m_pending = "F " + QByteArray::number(m_hz) + '\n';
    return {Step::Send, m_pending, {}};
}

QString TuneExchange::noiseSummary() const
{
    if (m_noiseLines == 0)
        return {};
    // The peer's text goes in with the last arg() call, so a "%1" inside it is not taken for a
    // place marker.
    return QStringLiteral("%1 %2 that %3 no rigctld answer (the first: \"%4\")")
        .arg(m_noiseLines)
        .arg(m_noiseLines == 1 ? QStringLiteral("line") : QStringLiteral("lines"),
             m_noiseLines == 1 ? QStringLiteral("is") : QStringLiteral("are"), shown(m_firstNoise));
}

TuneExchange::Step TuneExchange::received(QByteArrayView bytes)
{
    m_input += bytes;
    // Can be read once before the loop, because a report line always returns: the pending command
    // never changes while the loop goes on.
    const QString command = QString::fromLatin1(pendingCommand());
    for (;;) {
        const qsizetype end = m_input.indexOf('\n');
        if (end < 0)
            break;
        const QByteArray line = m_input.left(end);
        m_input.remove(0, end + 1);
        const std::optional<int> code = Rigctl::reportCode(line);
        if (!code) {
            // A stray line (a get command's value) is passed over; a flood
            // of them is no rigctld.
            if (m_noiseLines++ == 0)
                m_firstNoise = line.trimmed();
            // Exactly MaxNoiseLines stray lines are passed over; the next one fails the exchange.
            if (m_noiseLines > MaxNoiseLines)
                return {Step::Failed,
                        {},
                        QStringLiteral("answered \"%1\" with %2.").arg(command, noiseSummary())};
            continue;
        }
        if (*code != 0) {
            return {Step::Failed,
                    {},
                    QStringLiteral("refused \"%1\": %2 (RPRT %3).")
                        .arg(command, Rigctl::codeText(*code))
                        .arg(*code)};
        }
        // Stray lines are counted per command, so those before the "F" report do not weigh on "M".
        m_noiseLines = 0;
        m_firstNoise.clear();
        // Done when the report just read was for "M", or when there is no mode to set; otherwise
        // it was for "F", and the mode follows.
        if (m_modeSent || m_mode.isEmpty())
            return {Step::Done, {}, {}};
        m_modeSent = true;
        m_pending = "M " + m_mode + " 0\n";
        // Bytes after the accepted report stay in m_input and are read on the next call.
        return {Step::Send, m_pending, {}};
    }
    // A rigctld answer is short; a peer that sends a flood without a line
    // break is no rigctld.
    if (m_input.size() > MaxLineBytes)
        return {Step::Failed,
                {},
                QStringLiteral("answered \"%1\" with more than %2 bytes without a line break, "
                               "which is no rigctld answer.")
                    .arg(command)
                    .arg(MaxLineBytes)};
    return {};
}
