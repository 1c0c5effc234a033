#pragma once
// The speech engine on Qt TextToSpeech (speech-dispatcher on this desktop).

#include "SpeechEngine.h"

class QTextToSpeech;

class QtSpeechEngine : public SpeechEngine
{
    Q_OBJECT
public:
    explicit QtSpeechEngine(QObject* parent = nullptr);
    void say(const QString& text) override;

private:
    QTextToSpeech* m_speech = nullptr;
    bool m_saying = false;
};
