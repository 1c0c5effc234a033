// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The voice that speaks: one utterance at a time. `done` follows every
// `say`, when the utterance has ended or could not be spoken. `problem`
// says, for the operator, why nothing is spoken (the speech service cannot
// be reached, or does not answer).

#include <QObject>
#include <QString>

class SpeechEngine : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void say(const QString& text) = 0;

signals:
    void done();
    void problem(const QString& message);
};
