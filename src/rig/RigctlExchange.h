// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rigctld network protocol as far as tuning needs it: one command a
// line ("F 14025000", "M CW 0"), each answered by "RPRT n" where 0 is
// success and a negative n an error of the radio library. No socket here:
// a TuneExchange is given the bytes that arrive and says what to send next,
// when it is done and why it failed. Its messages follow the name of the
// peer ("rigctld at 127.0.0.1:4532 refused ..."), which the connection
// knows. A peer that floods the answer with lines that are no report (more
// than MaxNoiseLines) or with bytes without a line break is no rigctld.

#include "BandPlan.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace Rigctl {

// The mode rigctld is asked for: CW, USB/LSB (lower sideband below 10 MHz
// outside 60 m), AM, FM, RTTY, PKTUSB for the digital modes; empty for a
// mode the radio is better left in.
QByteArray modeFor(Mode mode, double kHz);

// "RPRT n" gives n; any other line gives nothing.
std::optional<int> reportCode(QByteArrayView line);

// What an error code of the radio library means, in words.
QString codeText(int code);

// Where rigctld is, as messages name it: "127.0.0.1:4532", "[::1]:4532".
QString peerName(const QString& host, quint16 port);

} // namespace Rigctl

class TuneExchange
{
public:
    static constexpr int MaxNoiseLines = 16;
    static constexpr qsizetype MaxLineBytes = 4096;

    struct Step
    {
        enum Kind { Wait, Send, Done, Failed } kind = Wait;
        QByteArray bytes; // Send: the command
        QString message;  // Failed: for the operator
    };

    // Frequency in Hz and the rigctld mode (empty: the mode stays).
    TuneExchange(qint64 hz, QByteArray mode);

    // The first command.
    Step start();
    // Bytes from rigctld, in pieces of any size.
    Step received(QByteArrayView bytes);

    qint64 hz() const { return m_hz; }
    QByteArray mode() const { return m_mode; }
    // The command waiting for its answer, without its line break.
    QByteArray pendingCommand() const { return m_pending.trimmed(); }
    // What came instead of an answer to it, for a message: empty, or
    // "2 lines that are no rigctld answer (the first: "...")".
    QString noiseSummary() const;

private:
    qint64 m_hz;
    QByteArray m_mode;
    QByteArray m_pending;
    QByteArray m_input;
    bool m_modeSent = false;
    int m_noiseLines = 0;
    QByteArray m_firstNoise;
};
