// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A speech engine opened and run on a thread of its own. Opening a voice
// may wait on the speech service without end (a speech-dispatcher that
// takes the connection and never answers), so the window never does: the
// opener runs on the engine's thread, and an open that has not ended within
// the time limit counts as failed, with a problem for the operator. A
// voice that opens after that is not used. Until the voice is open, the
// text to say waits; once the open has failed, every `say` is done at once.
//
// The voice lives on the engine's thread and is used there only. When the
// engine goes, its thread is ended; a thread still held in the speech
// service is let go, and ends (its voice with it) when the service lets it.

#include "SpeechEngine.h"

#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

class QThread;

class OffThreadEngine : public SpeechEngine
{
    Q_OBJECT
public:
    // Makes the voice, on the engine's thread; null, with the reason in
    // `error`, when it cannot.
    using Opener = std::function<std::unique_ptr<SpeechEngine>(QString& error)>;

    OffThreadEngine(Opener opener, std::chrono::milliseconds openLimit, QObject* parent = nullptr);
    ~OffThreadEngine() override;

    void say(const QString& text) override;

    enum class State { Opening, Open, Failed };
    State state() const { return m_state; }

private:
    void opened(SpeechEngine* voice, const QString& error);
    void openTimedOut();
    void sayOnVoice(const QString& text);
    void failOpen(const QString& message);

    QThread* m_thread = nullptr;
    SpeechEngine* m_voice = nullptr; // lives on m_thread
    State m_state = State::Opening;
    bool m_openReturned = false;
    QTimer m_openTimer;
    std::chrono::milliseconds m_openLimit;
    QString m_waiting;
    bool m_hasWaiting = false;
};
