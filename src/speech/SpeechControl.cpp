// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpeechControl.h"

#include "IniFile.h"
#include "OffThreadEngine.h"
#include "QtSpeechEngine.h"
#include "Spot.h"
#include "SpeechQueue.h"
#include "SpotSpeech.h"

#include <QAction>

namespace {

// Turns three checkable menu items into speech. speakChanged makes or drops an engine and a queue
// as a pair, and the methods that take text pass it on only while there is a queue. Spot lines are
// reworded first; other texts go in almost as they came. The queue holds a reference to the
// engine, so the engine is made first and dropped last.
const QString speechSection = QStringLiteral("Speech");
const QString speakKey = QStringLiteral("Speak");
const QString announcementsKey = QStringLiteral("Announcements");
const QString quietKey = QStringLiteral("Quiet In Scrollback");

SpeechControl::EngineFactory& engineFactory()
{
    // One factory serves the whole program; a new one takes effect the next time speech is
    // switched on.
    static SpeechControl::EngineFactory factory;
    return factory;
}

QAction* checkable(QObject* owner, const QString& text)
{
    auto* action = new QAction(text, owner);
    action->setCheckable(true);
    return action;
}

} // namespace

SpeechControl::SpeechControl(std::function<bool()> inScrollback, QObject* parent)
    : QObject(parent), m_inScrollback(std::move(inScrollback))
{
    Speak = checkable(this, QStringLiteral("&Speak"));
    SpeakAnnouncements = checkable(this, QStringLiteral("Speak &Announcements and Talk"));
    QuietInScrollback = checkable(this, QStringLiteral("&Quiet in Scrollback Mode"));
}

QList<Feature::Command> SpeechControl::commands()
{
    // The other two are read as they are needed.
    return {{nullptr, {}},
            {Speak, [this] { speakChanged(Speak->isChecked()); }},
            {SpeakAnnouncements, {}},
            {QuietInScrollback, {}}};
}

SpeechControl::~SpeechControl()
{
    m_queue.reset(); // before the engine it listens to
}

void SpeechControl::SetEngineFactory(EngineFactory factory)
{
    engineFactory() = std::move(factory);
}

void SpeechControl::load(const TIniFile& ini)
{
    // A missing key reads as 0, so the choice is off.
    auto read = [&ini](const QString& key) { return ini.ReadInteger(speechSection, key, 0) != 0; };
    SpeakAnnouncements->setChecked(read(announcementsKey));
    QuietInScrollback->setChecked(read(quietKey));
    Speak->setChecked(read(speakKey));
    // Called directly so that speech starts or stops with the loaded choice. If a queue exists
    // already, a second call with speech on changes nothing.
    speakChanged(Speak->isChecked());
}

void SpeechControl::save(TIniFile& ini) const
{
    // A file that never had a choice about speech made stays as it was.
    const bool anyOn =
        Speak->isChecked() || SpeakAnnouncements->isChecked() || QuietInScrollback->isChecked();
    // Once the section has entries, zeros are written too, so a choice switched off replaces the 1
    // saved before.
    if (!anyOn && ini.ReadSectionValues(speechSection).isEmpty())
        return;
    auto write = [&ini](const QString& key, const QAction* action) {
        ini.WriteInteger(speechSection, key, action->isChecked() ? 1 : 0);
    };
    write(speakKey, Speak);
    write(announcementsKey, SpeakAnnouncements);
    write(quietKey, QuietInScrollback);
}

void SpeechControl::speakChanged(bool on)
{
    if (!on) {
        m_queue.reset();
        m_engine.reset();
        return;
    }
    if (m_queue)
        return;
    m_engine = engineFactory()
                   ? engineFactory()()
                   : std::make_unique<OffThreadEngine>(&QtSpeechEngine::open, OpenLimit);
    // The default engine reports problems only from later events, so connecting after it is made
    // misses none.
    connect(m_engine.get(), &SpeechEngine::problem, this, [this](const QString& message) {
        emit problem(tr("Speak"),
                     tr("%1 Nothing is spoken; switch Settings, Speak off and on again to try "
                        "once more.")
                         .arg(message));
    });
    m_queue = std::make_unique<SpeechQueue>(*m_engine);
    // Asked again for each line, so a change of the item or of the pane's mode counts at once.
    // Without an inScrollback function nothing is held back.
    m_queue->setQuiet(
        [this] { return QuietInScrollback->isChecked() && m_inScrollback && m_inScrollback(); });
}

void SpeechControl::SpotAdded(const QString& line, const Spot* spot)
{
    if (!m_queue)
        return;
    // Declared outside the block because spot may point into it until the end of the method.
    std::optional<Spot> read;
    if (!spot) {
        read = SpotReader::read(line.toLatin1());
        spot = read ? &*read : nullptr;
    }
    if (!spot) {
        m_queue->add(line.simplified());
        return;
    }
    // These fields come with an empty country, which stays out of the spoken text unless the
    // lookup below fills it.
    SpotSpeech::Fields fields = SpotSpeech::fieldsOf(*spot);
    if (m_countryOf)
        fields.country = m_countryOf(*spot);
    m_queue->add(SpotSpeech::spoken(fields));
}

void SpeechControl::Say(const QString& text)
{
    if (m_queue)
        m_queue->add(text);
}

void SpeechControl::AnnouncementAdded(const QString& line)
{
    if (m_queue && SpeakAnnouncements->isChecked())
        m_queue->add(line.simplified());
}
