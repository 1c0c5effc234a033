#pragma once
// The speech engine on Qt TextToSpeech (speech-dispatcher on this desktop).

#include "SpeechEngine.h"

#include <QTimer>

class QTextToSpeech;

class QtSpeechEngine : public SpeechEngine
{
    Q_OBJECT
public:
    explicit QtSpeechEngine(QObject* parent = nullptr);
    void say(const QString& text) override;

private:
    void finish();

    QTextToSpeech* m_speech = nullptr;
    QTimer m_startTimer;
    bool m_saying = false;
};
