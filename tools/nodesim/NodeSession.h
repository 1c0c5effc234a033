// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The core of nodesim, the stand-in cluster node: the session file it plays,
// the pacing of its bytes at a line speed, the echo of typed bytes and the
// escaped form of bytes for its log.
//
// Session file format, one item a line:
//
//   # text           a comment (a '#' in the first column); nothing is sent
//   @pause MS        wait MS milliseconds before the next bytes (paced play only)
//   anything else    its bytes are sent as written; the line break of the file
//                    itself is never sent, so each line states its own ending
//
// Escapes in sent lines: \r carriage return, \n line feed, \t tab, \a bell,
// \e escape (27), \\ a backslash, \xHH the byte with the hexadecimal code HH.
// A backslash before any other character stands for that character. Empty
// lines send nothing. So "DX de Q1ABC: ...\r\n" ends with CR LF and
// "To ALL de Q2XYZ: ...\r" with a bare CR.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

namespace NodeSim {

struct SessionStep
{
    QByteArray bytes;
    int pauseMs = 0; // a wait before these bytes
};

// Parses the text of a session file. Malformed escapes (\x without two hex
// digits) are sent as written.
std::vector<SessionStep> parseSession(const QByteArray& text);
// All bytes a session sends, pauses left out.
QByteArray sessionBytes(const std::vector<SessionStep>& steps);

// What a node sends, handed out as it falls due on a clock in milliseconds
// from the start: a played session (SessionPacer) or a skimmer feed
// (SkimmerFeed). The node's loop on a pseudo-terminal and TcpNode drive
// either one the same way.
class NodeOutput
{
public:
    virtual ~NodeOutput() = default;
    // The bytes due at time nowMs, at most maxBytes of them (an output of
    // whole lines gives at least one line when one is due).
    virtual QByteArray take(double nowMs, qsizetype maxBytes) = 0;
    // Milliseconds from nowMs until the next byte falls due: 0 when one is
    // due, -1 when there is nothing more or the output is held.
    virtual double msUntilNext(double nowMs) const = 0;
    virtual bool finished() const = 0;
    // The next byte to be sent, due or not; 0 when there is none.
    virtual char peek() const = 0;
    // The node obeys the pause (XOFF) and resume (XON) bytes it receives.
    virtual void hold(bool held, double nowMs) = 0;
};

// Hands out the bytes of a session as they fall due. With a speed of N baud a
// byte takes 10 bit times (start, 8 data, stop bit): N/10 bytes a second.
// Speed 0 plays as fast as the reader takes the bytes and skips the pauses.
class SessionPacer final : public NodeOutput
{
public:
    SessionPacer(std::vector<SessionStep> steps, int baud, bool loop);

    // The bytes due at time nowMs (milliseconds from the start), at most
    // maxBytes of them.
    QByteArray take(double nowMs, qsizetype maxBytes) override;
    // Milliseconds from nowMs until the next byte falls due: 0 when one is due,
    // -1 when the session is over or held.
    double msUntilNext(double nowMs) const override;
    bool finished() const override;
    // The next byte the session will send, due or not; 0 when there is none.
    char peek() const override;

    void hold(bool held, double nowMs) override;
    bool held() const { return m_held; }

    // With loop, the steps of each pass after the first (pass 1, 2, ...);
    // without one, every pass plays the steps given at construction.
    using NextPass = std::function<std::vector<SessionStep>(int pass)>;
    void setNextPass(NextPass nextPass) { m_nextPass = std::move(nextPass); }

private:
    bool atEnd() const;
    void skipEmptySteps(); // also adds their pauses

    std::vector<SessionStep> m_steps;
    double m_byteMs = 0; // 0: as fast as taken
    bool m_loop = false;
    bool m_held = false;
    std::size_t m_step = 0;
    qsizetype m_offset = 0;
    bool m_pauseTaken = false; // the pause of the present step has been waited
    double m_nextDue = 0;
    int m_pass = 0;
    NextPass m_nextPass;
};

// The steps of a later pass of a looping session: each DX spot of the first
// pass becomes a fresh one, with a new spotted call and a new frequency in the
// same band, and the time of day given, so the list window keeps taking them.
// Everything else is played as it was.
std::vector<SessionStep> freshSpots(const std::vector<SessionStep>& firstPass, int pass,
                                    const QTime& utc);

// Whether a session that last sent `last` and sends `next` after it is
// between two lines: after a line feed, or after a carriage return that no
// line feed follows. Nothing sent yet, or nothing more to send (next 0),
// counts as between lines.
bool betweenLines(char last, char next);

// A DX spot line as a node sends it, ended by CR LF:
// "DX de Q1ABC:     14025.0  Q2XYZ        up 2                1234Z".
// The comment (at most 30 characters of it) is padded to commentWidth; a
// skimmer's spots have a wider column (30):
// "DX de Q2SKM-#:   14025.1  Q9XYZ        CW 12 dB 25 WPM CQ            1234Z".
QByteArray spotLine(const QByteArray& spotter, double kHz, const QByteArray& call,
                    const QByteArray& comment, const QTime& utc, int commentWidth = 20);

// The node's side of the commands the operator types: sh/dx [n], sh/ann
// [n], sh/wwv [n] (also show/...), help and bye, in the node's formats, each
// answer ended by the node's prompt. It learns the spots, announcements and
// bulletins from the bytes the node sends. After bye the node has
// disconnected: the session is to stand still until the operator sends the
// next line, which connects again.
class NodeCommands
{
public:
    NodeCommands();

    // The bytes the node sent (session bytes); complete lines are learnt,
    // as heard at nowUtc.
    void sent(const QByteArray& bytes, const QDateTime& nowUtc);
    // The bytes the operator typed; the node's answers to the lines they
    // complete (a carriage return ends a line; backspace removes a
    // character).
    QByteArray typed(const QByteArray& bytes, const QDateTime& nowUtc);
    bool disconnected() const { return m_disconnected; }
    // The operator is back on a new connection (after bye, the network node
    // closed the old one): no "CONNECTED" answer is owed any more.
    void reconnected() { m_disconnected = false; }

    static constexpr const char* NodeCall = "Q9DXC-1";
    static constexpr const char* OperatorCall = "Q1OPR";

private:
    QByteArray answer(const QByteArray& line, const QDateTime& nowUtc);
    QByteArray prompt(const QDateTime& nowUtc) const;
    void learn(const QByteArray& line, const QDateTime& nowUtc);

    struct Spot
    {
        QByteArray spotter, call, comment;
        double kHz = 0;
        QDateTime when;
    };
    struct Announcement
    {
        QByteArray from, to, text;
        QDateTime when;
    };
    struct Bulletin
    {
        QByteArray logger;
        int hour = 0;
        QByteArray sfi, a, k, forecast;
        QDateTime when;
    };
    std::vector<Spot> m_spots;
    std::vector<Announcement> m_announcements;
    std::vector<Bulletin> m_bulletins;
    QByteArray m_sentLine;
    QByteArray m_typedLine;
    bool m_disconnected = false;
};

// What a node echoes of the bytes the operator types: printable characters as
// they are and a carriage return as CR LF. Other control bytes are not echoed.
QByteArray nodeEcho(const QByteArray& typed);

// Bytes in a readable form for the log: printable ASCII as it is, a backslash
// doubled, CR, LF and TAB as \r, \n, \t, every other byte as \xHH.
QByteArray escapeForLog(const QByteArray& bytes);

} // namespace NodeSim
