// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a spot is read out: "frequency, call, comment", as a person says
// them. The frequency in megahertz ("14.025" for 14025.0 kHz), the call
// spelled sign by sign ("D L 1 A B C", a slash read as "stroke"), the
// comment as it stands. The fields are plain texts, so any reader of spot
// lines can feed it; readSpot is the one for a cluster's "DX de" line.

#include <QString>
#include <optional>

struct Spot;

namespace SpotSpeech {

struct Fields
{
    QString frequency; // in kHz, as the node sends it
    QString call;
    QString comment;
    QString country; // empty when not known
};

QString spoken(const Fields& spot);

// "DX de SPOTTER:  14025.0  DL1ABC  comment  1234Z": the frequency, the
// spotted call and the comment without the time at the end (and a locator
// after it); nothing for another line.
std::optional<Fields> readSpot(const QString& line);
// The fields of a spot read already.
Fields fieldsOf(const Spot& spot);

// A DX window line as it is spoken: the spot's reading, or the line itself.
QString spokenLine(const QString& line);

} // namespace SpotSpeech
