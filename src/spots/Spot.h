// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A DX spot read from a routed DX line, and the reader that finds one.
//
// A spot line is "DX de", the spotter ended by a colon, the frequency in kHz,
// the DX call, then a free comment that nodes may end with the time (HHMMZ)
// and, after the time, the locator of the spotter. Fields are told apart by
// blanks, never by columns: nodes differ in spacing and width, a long spotter
// call can run into the frequency ("DX de Q9/Q1ABC/P:14025.0"), the time can
// be missing. A line that does not have a spotter, a frequency of at least
// 100 kHz and a call with a letter and a digit is no spot: read() gives
// nothing, and the line stays a plain line.

#include "BandPlan.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

struct Spot
{
    QByteArray spotter;   // as the node wrote it, without the colon
    QByteArray frequency; // kHz, as written, decimals kept ("14025.0")
    double kHz = 0;
    QByteArray call;    // the DX station, in capitals
    QByteArray comment; // blanks at both ends removed
    QByteArray time;    // "1234Z", or empty
    QByteArray locator; // "JO21" / "JO21ab", or empty
    Band band = Band::Other;
    Mode mode = Mode::Other;
    bool modeFromComment = false; // false: the mode comes from the band plan

    friend bool operator==(const Spot&, const Spot&) = default;
};

namespace SpotReader {

std::optional<Spot> read(QByteArrayView line);

// A call as the reader accepts it: letters, digits and '/', at least one
// letter and one digit, 3 to 20 characters.
bool isCall(QByteArrayView text);

} // namespace SpotReader
