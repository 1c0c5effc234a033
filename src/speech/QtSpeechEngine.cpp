#include "QtSpeechEngine.h"

#include <QTextToSpeech>
#include <QTimer>

QtSpeechEngine::QtSpeechEngine(QObject* parent)
    : SpeechEngine(parent), m_speech(new QTextToSpeech(this))
{
    connect(m_speech, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
        if (m_saying && (state == QTextToSpeech::Ready || state == QTextToSpeech::Error)) {
            m_saying = false;
            emit done();
        }
    });
}

void QtSpeechEngine::say(const QString& text)
{
    if (m_speech->state() == QTextToSpeech::Error) {
        // No voice: the line is passed over, as if it had been spoken.
        QTimer::singleShot(0, this, &SpeechEngine::done);
        return;
    }
    m_saying = true;
    m_speech->say(text);
}
