// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtSpeechEngine.h"

#include <QTextToSpeech>

#include <chrono>

namespace {

// How long an utterance may take to begin before it counts as lost (a
// voice service that has gone away never begins one).
constexpr std::chrono::seconds StartTimeout{5};

} // namespace

QtSpeechEngine::QtSpeechEngine(QObject* parent)
    : SpeechEngine(parent), m_speech(new QTextToSpeech(this))
{
    m_startTimer.setSingleShot(true);
    m_startTimer.setInterval(StartTimeout);
    connect(&m_startTimer, &QTimer::timeout, this, [this] {
        // Said once: a service that takes texts and never speaks them
        // would otherwise leave the operator hearing nothing, unaware.
        if (!m_toldSilent) {
            m_toldSilent = true;
            emit problem(tr("The speech service took a text but did not begin to speak it "
                            "within %1 s.")
                             .arg(StartTimeout.count()));
        }
        finish();
    });
    // Speech-dispatcher reports an error state when no voice matches the
    // locale, and speaks all the same: only the end of an utterance counts.
    connect(m_speech, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
        if (state == QTextToSpeech::Speaking)
            m_startTimer.stop();
        else if (state == QTextToSpeech::Ready || state == QTextToSpeech::Error)
            finish();
    });
}

std::unique_ptr<SpeechEngine> QtSpeechEngine::open(QString& error)
{
    auto engine = std::make_unique<QtSpeechEngine>();
    // Other errors of a new engine (no voice for the locale) leave it able
    // to speak; one that could not start cannot.
    if (engine->m_speech->errorReason() == QTextToSpeech::ErrorReason::Initialization) {
        error = engine->m_speech->errorString();
        return nullptr;
    }
    return engine;
}

void QtSpeechEngine::say(const QString& text)
{
    m_saying = true;
    m_startTimer.start();
    m_speech->say(text);
}

void QtSpeechEngine::finish()
{
    m_startTimer.stop();
    if (!m_saying)
        return;
    m_saying = false;
    emit done();
}
