// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SpeechQueue: speaks new lines and never falls more than one utterance
// behind the newest. A line that comes while the engine speaks waits; a
// later one takes its place, and when the engine is free the newest is
// spoken with the number of lines passed over before it ("3 skipped. ...").
// While `quiet` says so (the terminal is in scrollback mode and the
// operator wants silence there), new lines are dropped, and a line waiting
// is dropped instead of spoken; the utterance under way ends on its own.

#include <QObject>
#include <QString>
#include <functional>

class SpeechEngine;

class SpeechQueue : public QObject
{
    Q_OBJECT
public:
    explicit SpeechQueue(SpeechEngine& engine, QObject* parent = nullptr);

    void add(const QString& text);
    void setQuiet(std::function<bool()> quiet) { m_quiet = std::move(quiet); }

    bool speaking() const { return m_speaking; }
    // The line that waits, empty when none does, and the lines passed over.
    const QString& waiting() const { return m_waiting; }
    int skipped() const { return m_skipped; }

    // What is said for a burst: the count, then the newest line.
    static QString burstText(int skipped, const QString& newest);

private:
    void engineDone();
    bool quiet() const { return m_quiet && m_quiet(); }

    SpeechEngine& m_engine;
    std::function<bool()> m_quiet;
    bool m_speaking = false;
    QString m_waiting;
    int m_skipped = 0;
};
