// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpeechQueue.h"

#include "SpeechEngine.h"

// Gives the engine one text at a time and keeps at most one more waiting; the engine's done signal
// sends that one on.
SpeechQueue::SpeechQueue(SpeechEngine& engine, QObject* parent) : QObject(parent), m_engine(engine)
{
    connect(&m_engine, &SpeechEngine::done, this, &SpeechQueue::engineDone);
}

QString SpeechQueue::burstText(int skipped, const QString& newest)
{
    if (skipped <= 0)
        return newest;
    return QStringLiteral("%1 skipped. %2").arg(skipped).arg(newest);
}

void SpeechQueue::add(const QString& text)
{
    if (text.isEmpty() || quiet())
        return;
    if (!m_speaking) {
        m_speaking = true;
        m_engine.say(text);
        return;
    }
    // The text about to be replaced counts as skipped: while A is spoken, B, C and D leave D
    // waiting and are said as "2 skipped. D".
    if (!m_waiting.isEmpty())
        ++m_skipped;
    m_waiting = text;
}

void SpeechQueue::engineDone()
{
    m_speaking = false;
    if (m_waiting.isEmpty())
        return;
    const QString text = burstText(m_skipped, m_waiting);
    m_waiting.clear();
    m_skipped = 0;
    if (quiet())
        return;
    m_speaking = true;
    m_engine.say(text);
}
