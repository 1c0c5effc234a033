// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SpeechControl: the operator's choices about speech, as items of the
// Settings menu kept in the settings file's section "Speech", and the
// speaking of new list window lines by them. Speak is off by default; while
// it is off there is no engine and no queue, and new lines cost a test.
// Switching it on opens the engine off the window's thread, within
// OpenLimit; when the speech service cannot be used, `problem` says so
// (Speak stays on, and switching it off and on tries again). It is a
// Feature of the main window, which puts its items into the Settings menu.

#include "Feature.h"

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class SpeechEngine;
class SpeechQueue;
class TIniFile;
struct Spot;

class SpeechControl : public QObject, public Feature
{
    Q_OBJECT
public:
    // `inScrollback` tells whether the terminal pane is in scrollback mode.
    explicit SpeechControl(std::function<bool()> inScrollback, QObject* parent = nullptr);
    ~SpeechControl() override;

    // The three items, after a separator.
    QList<Command> commands() override;

    QAction* Speak = nullptr;              // new DX spots are spoken
    QAction* SpeakAnnouncements = nullptr; // and the announcement window's lines
    QAction* QuietInScrollback = nullptr;  // nothing is spoken in scrollback mode

    // Section "Speech": "Speak", "Announcements", "Quiet In Scrollback", 1 for
    // on, anything else off. Saving writes the section only once a choice
    // is on or the section is in the file already.
    void load(const TIniFile& ini) override;
    void save(TIniFile& ini) const override;

    // A line the DX window has taken, with its spot where one was read
    // already (else it is read here).
    void SpotAdded(const QString& line, const Spot* spot = nullptr);
    // Something the program itself has to say (a wanted station, a tuning),
    // queued like a line while speech is on.
    void Say(const QString& text);
    // Where the country of a spot's DX station comes from, for the spoken
    // spot (an empty text: no country known).
    using CountryOf = std::function<QString(const Spot& spot)>;
    void SetCountryOf(CountryOf countryOf) { m_countryOf = std::move(countryOf); }
    void AnnouncementAdded(const QString& line);

    // The queue while speech is on, null while it is off.
    SpeechQueue* Queue() const { return m_queue.get(); }

    static constexpr std::chrono::seconds OpenLimit{10};

    // What makes the engine when speech is switched on; tests put in a
    // recording one (an empty function restores Qt TextToSpeech, opened
    // off the window's thread).
    using EngineFactory = std::function<std::unique_ptr<SpeechEngine>()>;
    static void SetEngineFactory(EngineFactory factory);

signals:
    // Why nothing is spoken, for the operator.
    void problem(const QString& title, const QString& message);

private:
    void speakChanged(bool on);

    std::function<bool()> m_inScrollback;
    CountryOf m_countryOf;
    std::unique_ptr<SpeechEngine> m_engine;
    std::unique_ptr<SpeechQueue> m_queue;
};
