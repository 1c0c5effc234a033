#include "NodeSession.h"

#include <QList>

#include <algorithm>

namespace NodeSim {

namespace {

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
            const int hi = i + 1 < line.size() ? hexDigit(line.at(i + 1)) : -1;
            const int lo = i + 2 < line.size() ? hexDigit(line.at(i + 2)) : -1;
            if (hi < 0 || lo < 0) {
                out.append("\\x");
                break;
            }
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

std::vector<SessionStep> parseSession(const QByteArray& text)
{
    std::vector<SessionStep> steps;
    int pendingPause = 0;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1); // a file saved with CR LF line breaks
        if (line.startsWith('#') || line.isEmpty())
            continue;
        if (line.startsWith("@pause")) {
            bool ok = false;
            const int ms = line.mid(6).trimmed().toInt(&ok);
            if (ok && ms > 0)
                pendingPause += ms;
            continue;
        }
        steps.push_back({unescape(line), pendingPause});
        pendingPause = 0;
    }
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

SessionPacer::SessionPacer(std::vector<SessionStep> steps, int baud, bool loop)
    : m_steps(std::move(steps)), m_byteMs(baud > 0 ? 10000.0 / baud : 0.0), m_loop(loop)
{
    if (sessionBytes(m_steps).isEmpty())
        m_loop = false; // nothing to repeat
}

bool SessionPacer::atEnd() const
{
    return m_step >= m_steps.size();
}

bool SessionPacer::finished() const
{
    return atEnd() && !m_loop;
}

void SessionPacer::hold(bool held, double nowMs)
{
    if (m_held && !held)
        m_nextDue = std::max(m_nextDue, nowMs);
    m_held = held;
}

void SessionPacer::skipEmptySteps()
{
    for (;;) {
        if (atEnd()) {
            if (!m_loop)
                return;
            m_step = 0;
            m_offset = 0;
            m_pauseTaken = false;
        }
        const SessionStep& s = m_steps[m_step];
        if (!m_pauseTaken && m_offset == 0) {
            if (m_byteMs > 0)
                m_nextDue += s.pauseMs;
            m_pauseTaken = true;
        }
        if (m_offset < s.bytes.size())
            return;
        ++m_step;
        m_offset = 0;
        m_pauseTaken = false;
    }
}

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

QByteArray escapeForLog(const QByteArray& bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    for (const char ch : bytes) {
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

} // namespace NodeSim
