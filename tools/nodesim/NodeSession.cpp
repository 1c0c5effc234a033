// SPDX-License-Identifier: GPL-3.0-or-later
#include "NodeSession.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

namespace NodeSim {

namespace {

// Takes digits of either case. The -1 for other characters is how unescape() notices that \x is
// not followed by two hex digits.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

QByteArray unescape(const QByteArray& line)
{
    QByteArray out;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        // A backslash at the very end of the line has nothing to escape and is kept as it is.
        if (c != '\\' || i + 1 >= line.size()) {
            out.append(c);
            continue;
        }
        const char e = line.at(++i);
        switch (e) {
        case 'r':
            out.append('\r');
            break;
        case 'n':
            out.append('\n');
            break;
        case 't':
            out.append('\t');
            break;
        case 'a':
            out.append('\a');
            break;
        case 'e':
            out.append('\x1b');
            break;
        case 'x': {
            // Each position is checked against the end of the line before it is read; a missing
            // digit counts as a wrong one.
            const int hi = i + 1 < line.size() ? hexDigit(line.at(i + 1)) : -1;
            const int lo = i + 2 < line.size() ? hexDigit(line.at(i + 2)) : -1;
            if (hi < 0 || lo < 0) {
                // Only the backslash and the x are put out here. The characters after them are
                // then read as ordinary text, so \x4g stays \x4g.
                out.append("\\x");
                break;
            }
            // \x1b gives 1 * 16 + 11 = 27. The two digits are then skipped, or they would be sent
            // as text too.
            out.append(char(hi * 16 + lo));
            i += 2;
            break;
        }
        default:
            out.append(e);
            break;
        }
    }
    return out;
}

} // namespace

// Makes one step from each line to send, holding its bytes and the pause before it. The line break
// of the file adds no byte: a line sent to the program needs its own \r\n escapes.
std::vector<SessionStep> parseSession(const QByteArray& text)
{
    std::vector<SessionStep> steps;
    int pendingPause = 0;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1); // a file saved with CR LF line breaks
        // Tested before unescaping, so a line to be sent can start with '#' if it is written \#.
        // Comments and empty lines leave a pending pause untouched.
        if (line.startsWith('#') || line.isEmpty())
            continue;
        if (line.startsWith("@pause")) {
            bool ok = false;
            const int ms = line.mid(6).trimmed().toInt(&ok);
            // Pauses in a row add up: 500 and then 250 delay the next step by 750 ms. A pause that
            // is zero, negative or not a number is ignored, and its line is not sent either.
            if (ok && ms > 0)
                pendingPause += ms;
            continue;
        }
        steps.push_back({unescape(line), pendingPause});
        pendingPause = 0;
    }
    // A pause after the last line gets a step without bytes, so a looped session waits there
    // before it starts again.
    if (pendingPause > 0)
        steps.push_back({{}, pendingPause});
    return steps;
}

QByteArray sessionBytes(const std::vector<SessionStep>& steps)
{
    QByteArray all;
    for (const SessionStep& s : steps)
        all.append(s.bytes);
    return all;
}

// A byte takes ten bits on the line, counting start and stop bit, so 1200 baud gives 10000 / 1200
// = 8.33 ms for each. A baud of 0 or less gives 0 ms, which switches all pacing off.
SessionPacer::SessionPacer(std::vector<SessionStep> steps, int baud, bool loop)
    : m_steps(std::move(steps)), m_byteMs(baud > 0 ? 10000.0 / baud : 0.0), m_loop(loop)
{
    // With loop set and no byte in any step, skipEmptySteps() would never return.
    if (sessionBytes(m_steps).isEmpty())
        m_loop = false; // nothing to repeat
}

bool SessionPacer::atEnd() const
{
    return m_step >= m_steps.size();
}

// A looping session is never finished, even while atEnd() is true between two passes.
bool SessionPacer::finished() const
{
    return atEnd() && !m_loop;
}

void SessionPacer::hold(bool held, double nowMs)
{
    // On release the time spent on hold is not made up: a byte due at 100 ms and released at 900
    // ms is due at 900. A due time still ahead, as in a pause, stays.
    if (m_held && !held)
        m_nextDue = std::max(m_nextDue, nowMs);
    m_held = held;
}

// Moves on to the next unsent byte, adding the pauses of the steps it enters to the due time. On
// return either m_step and m_offset point at a real byte or a session without loop is at its end.
void SessionPacer::skipEmptySteps()
{
    for (;;) {
        if (atEnd()) {
            if (!m_loop)
                return;
            if (m_nextPass) {
                std::vector<SessionStep> next = m_nextPass(++m_pass);
                // A new pass without bytes is not taken and the old steps run again; this keeps at
                // least one byte in the loop so that it ends.
                if (!sessionBytes(next).isEmpty())
                    m_steps = std::move(next);
            }
            m_step = 0;
            m_offset = 0;
            m_pauseTaken = false;
        }
        const SessionStep& s = m_steps[m_step];
        // take() may come here many times while a pause runs. The flag makes sure that the pause
        // is added only once for each visit to a step.
        if (!m_pauseTaken && m_offset == 0) {
            if (m_byteMs > 0)
                m_nextDue += s.pauseMs;
            m_pauseTaken = true;
        }
        // False for a step that is used up and for one that has no bytes at all; both are passed
        // over.
        if (m_offset < s.bytes.size())
            return;
        ++m_step;
        m_offset = 0;
        m_pauseTaken = false;
    }
}

// Returns the bytes due by nowMs, at most maxBytes. At 1 ms a byte, with the next one due at 0, a
// call at 3 ms returns the four due at 0, 1, 2 and 3. After a long stall the due time is at most
// 50 ms back, so one call then returns at most 51.
QByteArray SessionPacer::take(double nowMs, qsizetype maxBytes)
{
    QByteArray out;
    if (m_held)
        return out;
    // After a stall (the reader took nothing for a while) go on at the line
    // speed instead of sending the missed bytes in one burst.
    if (m_byteMs > 0)
        m_nextDue = std::max(m_nextDue, nowMs - 50.0);
    while (out.size() < maxBytes) {
        // Must come before the time check, because entering a step can add a pause to the due
        // time, and before the read, which needs a valid position.
        skipEmptySteps();
        if (atEnd())
            break;
        if (m_byteMs > 0 && m_nextDue > nowMs)
            break;
        out.append(m_steps[m_step].bytes.at(m_offset++));
        m_nextDue += m_byteMs;
    }
    return out;
}

// Gives -1 when no waiting will help, that is on hold or when finished, and 0 when a byte is due
// or there is no pacing.
double SessionPacer::msUntilNext(double nowMs) const
{
    if (m_held || finished())
        return -1;
    if (m_byteMs <= 0)
        return 0;
    // A pause not taken yet of the next step counts too.
    double due = m_nextDue;
    if (!atEnd() && !m_pauseTaken && m_offset == 0)
        due += m_steps[m_step].pauseMs;
    return std::max(0.0, due - nowMs);
}

// Finds the next byte without moving the position or taking a pause, and gives 0 if none is left.
char SessionPacer::peek() const
{
    std::size_t step = m_step;
    qsizetype offset = m_offset;
    // One round more than there are steps: in a loop with one used-up step, the first round passes
    // it and the second finds its first byte again. The limit also ends the search when every step
    // is empty.
    for (std::size_t seen = 0; seen <= m_steps.size(); ++seen) {
        if (step >= m_steps.size()) {
            if (!m_loop)
                return 0;
            step = 0;
            offset = 0;
        }
        if (offset < m_steps[step].bytes.size())
            return m_steps[step].bytes.at(offset);
        ++step;
        offset = 0;
    }
    return 0;
}

// Tells whether other text can go between two bytes without splitting a line; 0 stands for no byte
// on that side. A carriage return ends a line unless a line feed follows, so the pair CR LF is
// never separated.
bool betweenLines(char last, char next)
{
    return last == 0 || next == 0 || last == '\n' || (last == '\r' && next != '\n');
}

// Return comes back as CR LF and printable ASCII as itself. Other control characters and bytes
// from 0x80 up are not echoed.
QByteArray nodeEcho(const QByteArray& typed)
{
    QByteArray out;
    for (const char c : typed) {
        if (c == '\r')
            out.append("\r\n");
        else if (c >= 0x20 && c < 0x7f)
            out.append(c);
    }
    return out;
}

// The reverse of unescape(): a line written here can be put into a session file and gives the same
// bytes.
QByteArray escapeForLog(const QByteArray& bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    for (const char ch : bytes) {
        // As a signed char, a byte such as 0xE9 would be negative and give a wrong index into the
        // hex digits.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\')
            out.append("\\\\");
        else if (c == '\r')
            out.append("\\r");
        else if (c == '\n')
            out.append("\\n");
        else if (c == '\t')
            out.append("\\t");
        else if (c >= 0x20 && c < 0x7f)
            out.append(char(c));
        else {
            out.append("\\x");
            out.append(hex[c >> 4]);
            out.append(hex[c & 0xF]);
        }
    }
    return out;
}

namespace {

// The groups are spotter, frequency, call, comment and time. The comment is matched as short as
// possible, so it ends before the first four digits followed by Z. The end is left open, so text
// after the time does no harm.
const QRegularExpression spotPattern(
    QStringLiteral(R"(^DX de ([^:\s]+):\s+(\d+(?:\.\d+)?)\s+(\S+)\s*(.*?)\s*(\d{4})Z)"));
// The target is the first group and the sender the second, the reverse of the order in which
// learn() stores them.
const QRegularExpression
    announcementPattern(QStringLiteral(R"(^To (ALL|LOCAL) de ([^:\s]+):\s*(.*)$)"));
const QRegularExpression bulletinPattern(
    QStringLiteral(R"(^WWV de (\S+)\s*<(\d+)Z?>\s*:\s*SFI=(\d+),\s*A=(\d+),\s*K=(\d+),\s*(.*)$)"));

QByteArray latin1(const QString& text)
{
    return text.toLatin1();
}

QByteArray hhmm(const QTime& t)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d%02d", t.hour(), t.minute());
    return text;
}

// 22-Dec-2025, in English whatever the locale.
QByteArray nodeDate(const QDate& d)
{
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[16];
    // The month index maps 1 to 0 and 12 to 11. An invalid date has month 0, which gives 11 and so
    // stays inside the table.
    std::snprintf(text, sizeof text, "%02d-%s-%04d", d.day(), months[(d.month() + 11) % 12],
                  d.year());
    return text;
}

// A made-up call for the n-th fresh spot: a Q prefix, a digit and three
// letters, different for every n below 175760.
QByteArray freshCall(int n)
{
    QByteArray call = "Q";
    // There are 26 * 26 * 26 = 17576 letter groups for each digit. For n = 1000 the digit is 0 and
    // the letters, filled from the right, are B, M and M: Q0BMM.
    call.append(char('0' + (n / 17576) % 10));
    int rest = n % 17576;
    char letters[3];
    for (int i = 2; i >= 0; --i) {
        letters[i] = char('A' + rest % 26);
        rest /= 26;
    }
    call.append(letters, 3);
    return call;
}

// Only fills up, never cuts: a longer text pushes the columns after it to the right.
QByteArray padded(QByteArray text, int width)
{
    while (text.size() < width)
        text.append(' ');
    return text;
}

// How many lines a show command asks for: "sh/dx 5" gives 5, none the default.
int countArgument(const QByteArrayList& words, int fallback)
{
    if (words.size() < 2)
        return fallback;
    bool ok = false;
    const int n = words.at(1).toInt(&ok);
    // A count that is zero, negative or no number gives the default, and a large one is limited to
    // 100.
    return ok && n > 0 ? std::min(n, 100) : fallback;
}

} // namespace

QByteArray spotLine(const QByteArray& spotter, double kHz, const QByteArray& call,
                    const QByteArray& comment, const QTime& utc, int commentWidth)
{
    QByteArray line = "DX de " + spotter + ":";
    const QByteArray frequency = QByteArray::number(kHz, 'f', 1);
    // The frequency ends at column 24: "DX de Q1ABC:" has 12 characters and "14025.0" has 7, so 5
    // spaces go between. A long spotter still gets one, which spotPattern needs.
    line.append(QByteArray(std::max(1, 24 - int(line.size()) - int(frequency.size())), ' '));
    const QByteArray remark = comment.left(30);
    // A remark that fills its column gets one more space, or it would run into the time.
    line += frequency + "  " + padded(call, 13) + padded(remark, commentWidth) +
            (remark.size() >= commentWidth ? " " : "") + hhmm(utc) + "Z\r\n";
    return line;
}

// Works from the first pass each time, so frequencies do not drift further with every pass. Steps
// that are no spots keep their bytes; spots get a new call, frequency and time but keep spotter
// and comment.
std::vector<SessionStep> freshSpots(const std::vector<SessionStep>& firstPass, int pass,
                                    const QTime& utc)
{
    std::vector<SessionStep> steps = firstPass;
    int spotIndex = 0;
    for (SessionStep& step : steps) {
        QByteArray line = step.bytes;
        while (line.endsWith('\r') || line.endsWith('\n'))
            line.chop(1);
        const auto match = spotPattern.match(QString::fromLatin1(line));
        if (!match.hasMatch())
            continue;
        // Pass 1 starts at n = 1000, so calls do not repeat between passes while a pass has at
        // most 1000 spots. There 37000 % 249 is 148, which adds 14.9 kHz and turns 14025.0 into
        // 14039.9.
        const int n = pass * 1000 + spotIndex++;
        // A new frequency up to 24.9 kHz above the old one: the same band.
        const double kHz = match.captured(2).toDouble() + 0.1 * (1 + (n * 37) % 249);
        step.bytes =
            spotLine(latin1(match.captured(1)), kHz, freshCall(n), latin1(match.captured(4)), utc);
    }
    return steps;
}

NodeCommands::NodeCommands() = default;

// Collects what goes out to the program into lines, across calls, since a line can be sent in many
// pieces. The line feed after a carriage return finds an empty line and teaches nothing.
void NodeCommands::sent(const QByteArray& bytes, const QDateTime& nowUtc)
{
    for (const char c : bytes) {
        if (c == '\r' || c == '\n') {
            if (!m_sentLine.isEmpty())
                learn(m_sentLine.trimmed(), nowUtc);
            m_sentLine.clear();
        } else if (m_sentLine.size() < 1024) {
            m_sentLine.append(c);
        }
    }
}

// Stores spots, announcements and bulletins for the show commands, the oldest first and at most
// 100 of each. The time kept is nowUtc, not the one written in the line.
void NodeCommands::learn(const QByteArray& line, const QDateTime& nowUtc)
{
    constexpr std::size_t kept = 100;
    const QString text = QString::fromLatin1(line);
    if (const auto m = spotPattern.match(text); m.hasMatch()) {
        m_spots.push_back({latin1(m.captured(1)), latin1(m.captured(3)), latin1(m.captured(4)),
                           m.captured(2).toDouble(), nowUtc});
        if (m_spots.size() > kept)
            m_spots.erase(m_spots.begin());
    } else if (const auto a = announcementPattern.match(text); a.hasMatch()) {
        m_announcements.push_back(
            {latin1(a.captured(2)), latin1(a.captured(1)), latin1(a.captured(3)), nowUtc});
        if (m_announcements.size() > kept)
            m_announcements.erase(m_announcements.begin());
    } else if (const auto w = bulletinPattern.match(text); w.hasMatch()) {
        m_bulletins.push_back({latin1(w.captured(1)), w.captured(2).toInt(), latin1(w.captured(3)),
                               latin1(w.captured(4)), latin1(w.captured(5)), latin1(w.captured(6)),
                               nowUtc});
        if (m_bulletins.size() > kept)
            m_bulletins.erase(m_bulletins.begin());
    }
}

QByteArray NodeCommands::prompt(const QDateTime& nowUtc) const
{
    return QByteArray(OperatorCall) + " de " + NodeCall + " " + nodeDate(nowUtc.date()) + " " +
           hhmm(nowUtc.time()) + "Z cluster >\r\n";
}

QByteArray NodeCommands::typed(const QByteArray& bytes, const QDateTime& nowUtc)
{
    QByteArray out;
    for (const char c : bytes) {
        // Only the carriage return ends a command. A line feed after it is ignored like other
        // control characters, so CR LF gives one answer and not two.
        if (c == '\r') {
            out += answer(m_typedLine.trimmed(), nowUtc);
            m_typedLine.clear();
        } else if (c == '\b' || c == '\x7f') {
            // On an empty line this does nothing.
            m_typedLine.chop(1);
        } else if (c >= 0x20 && c < 0x7f && m_typedLine.size() < 255) {
            m_typedLine.append(c);
        }
    }
    return out;
}

QByteArray NodeCommands::answer(const QByteArray& line, const QDateTime& nowUtc)
{
    // After a disconnect the next line typed, even an empty one, only connects again; it is not
    // carried out as a command.
    if (m_disconnected) {
        m_disconnected = false;
        return QByteArray("*** CONNECTED to ") + NodeCall + "\r\n" + "Hello " + OperatorCall +
               ", welcome back to " + NodeCall + "\r\n" + prompt(nowUtc);
    }
    const QByteArrayList words = line.toLower().simplified().split(' ');
    const QByteArray command = words.value(0);
    QByteArray out;
    if (command.isEmpty()) {
        // An empty line: the prompt again.
    } else if (command == "sh/dx" || command == "show/dx") {
        const int n = countArgument(words, 10);
        int shown = 0;
        // learn() appends at the end, so walking backwards lists the newest spot first.
        for (auto s = m_spots.rbegin(); s != m_spots.rend() && shown < n; ++s, ++shown) {
            QByteArray frequency = QByteArray::number(s->kHz, 'f', 1);
            // Listed as the node's own listing names a spotter from the web:
            // without its "-@".
            QByteArray spotter = s->spotter;
            if (spotter.endsWith("-@"))
                spotter.chop(2);
            out += QByteArray(std::max(0, 8 - int(frequency.size())), ' ') + frequency + "  " +
                   padded(s->call, 12) + nodeDate(s->when.date()) + " " + hhmm(s->when.time()) +
                   "Z  " + padded(s->comment.left(30), 30) + " <" + spotter + ">\r\n";
        }
        if (shown == 0)
            out += "No spots found\r\n";
    } else if (command == "sh/ann" || command == "show/announce" || command == "sh/announce") {
        const int n = countArgument(words, 5);
        int shown = 0;
        for (auto a = m_announcements.rbegin(); a != m_announcements.rend() && shown < n;
             ++a, ++shown)
            out += padded(a->from, 10) + padded(a->to, 6) + nodeDate(a->when.date()) + " " +
                   hhmm(a->when.time()) + "Z  " + a->text + "\r\n";
        if (shown == 0)
            out += "No announcements found\r\n";
    } else if (command == "sh/wwv" || command == "show/wwv") {
        const int n = countArgument(words, 5);
        out += "Date        Hour   SFI   A   K Forecast                               Logger\r\n";
        int shown = 0;
        for (auto w = m_bulletins.rbegin(); w != m_bulletins.rend() && shown < n; ++w, ++shown) {
            char numbers[32];
            // The widths are minimums. Longer numbers taken from a bulletin are cut by snprintf at
            // the size of the buffer instead of running over it.
            std::snprintf(numbers, sizeof numbers, "   %02d %5s %3s %3s ", w->hour,
                          w->sfi.constData(), w->a.constData(), w->k.constData());
            out += nodeDate(w->when.date()) + numbers + padded(w->forecast.left(38), 38) + " <" +
                   w->logger + ">\r\n";
        }
    } else if (command == "help" || command == "h" || command == "?") {
        out += "Commands of this node:\r\n"
               "  sh/dx [n]   the last n DX spots, newest first (10)\r\n"
               "  sh/ann [n]  the last n announcements (5)\r\n"
               "  sh/wwv [n]  the last n WWV bulletins (5)\r\n"
               "  help        this list\r\n"
               "  bye         disconnect from the node\r\n";
    } else if (command == "bye" || command == "b" || command == "quit") {
        // Returns without the prompt, since the node is gone until the next line.
        m_disconnected = true;
        return QByteArray("73 de ") + NodeCall + ", thank you for using the cluster\r\n" +
               "*** DISCONNECTED from " + NodeCall + "\r\n";
    } else {
        out += "Sorry, '" + line.left(40) + "' is not a command I know. Type help for a list.\r\n";
    }
    return out + prompt(nowUtc);
}

} // namespace NodeSim
