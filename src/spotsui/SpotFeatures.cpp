// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpotFeatures.h"

#include "Kxmemo16.h"
#include "Spot.h"

#include <QAction>

// Joins the spot parts into one object and answers the DX window's questions about single lines. A
// line enters takeDXLine() as text, is read into a Spot, put to the features until one refuses it,
// then handed to all of them with the verdict. The window's look starts from the line text again,
// through callbacks that refreshWindow() must set anew when wanted stations, countries or the
// needed check change. The parts share m_changed by reference. Gate is bound to Countries before
// Countries is constructed, which holds because SpotGate's constructor only stores the reference.
SpotFeatures::SpotFeatures(QWidget* window, TkxMemo* dxWindow)
    : QObject(window),
      Gate(m_changed, Countries, window),
      Countries(m_changed),
      Tuning(m_changed, Countries, window, dxWindow),
      Logging(m_changed, Countries),
      m_dx(dxWindow)
{
    GoToDXWindow1 = new QAction(tr("Go to the &DX Window"), this);
    Filter1 = Gate.Filter1;
    Alerts1 = Gate.Alerts1;
    Radio1 = Tuning.Radio1;
    SpotLog1 = Logging.SpotLog1;
    connect(&Tuning, &SpotTuning::problem, this, &SpotFeatures::problem);
    connect(&Logging, &SpotLogging::problem, this, &SpotFeatures::problem);
    connect(&Gate, &SpotGate::wantedChanged, this, &SpotFeatures::refreshWindow);
    connect(&Countries, &SpotCountries::countriesChanged, this, &SpotFeatures::refreshWindow);
    if (m_dx) {
        refreshWindow();
        connect(m_dx, &TkxMemo::LineActivated, this, &SpotFeatures::tuneTo);
    }
}

SpotFeatures::~SpotFeatures() = default;

QList<Feature*> SpotFeatures::features()
{
    // This object stands first so that, loaded in this order, its load() clears m_changed before
    // the parts read their settings.
    return {this, &Gate, &Tuning, &Countries, &Logging};
}

QList<Feature::Command> SpotFeatures::commands()
{
    return {{GoToDXWindow1,
             [this] {
                 if (!m_dx)
                     return;
                 m_dx->GoToNewest();
                 m_dx->setFocus(Qt::ShortcutFocusReason);
             }},
            {nullptr, {}}};
}

void SpotFeatures::load(const TIniFile&)
{
    m_changed = false;
}

bool SpotFeatures::takeDXLine(const QByteArray& line)
{
    const std::optional<Spot> spot = SpotReader::read(line);
    if (!spot)
        return true;
    const QList<Feature*> all = features();
    bool shown = true;
    // The first refusal ends the asking, because && skips the remaining calls, so showsSpot() must
    // not be counted on for side effects. The loop after it has no such cut: a spot the filter
    // hides still reaches Logging, with shown false, and can be logged.
    for (const Feature* feature : all)
        shown = shown && feature->showsSpot(*spot);
    for (Feature* feature : all)
        feature->spotSeen(*spot, shown);
    return shown;
}

void SpotFeatures::setSpeaker(const std::function<void(const QString&)>& speak)
{
    Gate.setSpeaker(speak);
    Tuning.setSpeaker(speak);
}

void SpotFeatures::setClock(const std::function<QDateTime()>& clock)
{
    Gate.setClock(clock);
    Logging.setClock(clock);
}

QString SpotFeatures::countryName(const QByteArray& line) const
{
    const std::optional<Spot> spot = SpotReader::read(line);
    return spot ? countryOf(*spot) : QString();
}

QString SpotFeatures::countryOf(const Spot& spot) const
{
    const std::optional<Country> country = Countries.countryOf(spot);
    return country ? country->name : QString();
}

QString SpotFeatures::lineNote(const QByteArray& line) const
{
    const std::optional<Spot> spot = SpotReader::read(line);
    if (!spot)
        return {};
    QString note = QString::fromLatin1(spot->call);
    // A call without a country leaves this piece out, so the note runs "Q9XYZ, 14025.0 kHz, " and
    // then band and mode.
    if (const auto country = Countries.countries().lookup(spot->call)) {
        note += tr(", %1, %2, CQ zone %3, ITU zone %4")
                    .arg(country->name, country->continent)
                    .arg(country->cqZone)
                    .arg(country->ituZone);
    }
    note += tr(", %1 kHz, %2 %3")
                .arg(QString::fromLatin1(spot->frequency), BandPlan::name(spot->band),
                     BandPlan::name(spot->mode));
    return note;
}

bool SpotFeatures::isWanted(const QByteArray& line) const
{
    if (!Gate.hasWanted())
        return false;
    const std::optional<Spot> spot = SpotReader::read(line);
    return spot && Gate.isWanted(*spot);
}

// Without wanted stations no line can stand out, and the window need not
// ask about each line it takes.
void SpotFeatures::refreshWindow()
{
    if (!m_dx)
        return;
    // The callbacks look up the current state at each call, but whether a highlight or a mark is
    // set at all is decided here. Going from no wanted station to one therefore needs another run.
    TkxMemo::LineHighlight highlighted;
    if (Gate.hasWanted())
        highlighted = [this](const QByteArray& line) { return isWanted(line); };
    m_dx->SetLineLook(std::move(highlighted), [this](const QByteArray& line) {
        const QString note = lineNote(line);
        if (note.isEmpty())
            return note;
        QStringList why;
        if (isWanted(line))
            why << tr("Wanted");
        // A needed text in first place gets a capital letter; after "Wanted" it stays as it is.
        if (const QString needed = neededText(neededOf(line)); !needed.isEmpty())
            why << (why.isEmpty() ? needed.left(1).toUpper() + needed.mid(1) : needed);
        return why.isEmpty() ? note : tr("%1: %2").arg(why.join(QStringLiteral(", ")), note);
    });
    TkxMemo::LineHighlight marked;
    if (m_needed) {
        marked = [this](const QByteArray& line) {
            const Needed needed = neededOf(line);
            // This rests on the order of the Needed values: NewMode is the lowest that is marked,
            // and whatever ranks above it is marked too.
            return needed >= Needed::NewMode;
        };
    }
    m_dx->SetLineMark(std::move(marked));
}

void SpotFeatures::setNeeded(NeededOf neededOf)
{
    // An empty function takes the marks away and makes neededOf() answer Nothing.
    m_needed = std::move(neededOf);
    refreshWindow();
}

Needed SpotFeatures::neededOf(const QByteArray& line) const
{
    if (!m_needed)
        return Needed::Nothing;
    const std::optional<Spot> spot = SpotReader::read(line);
    return spot ? m_needed(*spot) : Needed::Nothing;
}
