// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A speech engine that speaks nothing: it keeps what it was asked to say
// and ends an utterance when the test says so.
#include "SpeechEngine.h"

#include <QStringList>

class RecordingEngine : public SpeechEngine
{
public:
    void say(const QString& text) override { said << text; }
    // The utterance under way has ended.
    void finish() { emit done(); }

    QStringList said;
};
