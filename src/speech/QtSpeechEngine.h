// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The speech engine on Qt TextToSpeech (speech-dispatcher on this desktop).
// Making one connects to the speech service and can wait on it without end:
// the program opens it on a thread of its own (OffThreadEngine with open()).

#include "SpeechEngine.h"

#include <QTimer>
#include <memory>

class QTextToSpeech;

class QtSpeechEngine : public SpeechEngine
{
    Q_OBJECT
public:
    explicit QtSpeechEngine(QObject* parent = nullptr);
    void say(const QString& text) override;

    // An engine connected to the speech service; null, with the service's
    // reason in `error`, when it cannot be reached.
    static std::unique_ptr<SpeechEngine> open(QString& error);

private:
    void finish();

    QTextToSpeech* m_speech = nullptr;
    QTimer m_startTimer;
    bool m_saying = false;
    bool m_toldSilent = false;
};
