// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpotSpeech.h"

#include "AsciiCase.h"

#include "Spot.h"

#include <QRegularExpression>
#include <QStringList>

namespace SpotSpeech {

namespace {

// 14025.0 -> "14.025", 7001.5 -> "7.0015", 144300 -> "144.3"; a text that
// is no number stays as it is.
QString megahertz(const QString& kilohertz)
{
    // The digits are moved as text, so no rounding can creep in.
    static const QRegularExpression number(QStringLiteral("^(\\d+)(?:\\.(\\d+))?$"));
    const QRegularExpressionMatch m = number.match(kilohertz.trimmed());
    if (!m.hasMatch())
        return kilohertz.trimmed();
    const QString whole = m.captured(1);
    const QString fraction = m.captured(2);
    // Four digits leave at least one before the last three: "475" becomes "0475", which gives
    // 0.475.
    const QString khz = whole.rightJustified(4, QLatin1Char('0'));
    QString mhz = khz.left(khz.size() - 3);
    // One digit stays, so a frequency below 1 MHz keeps its leading 0.
    while (mhz.size() > 1 && mhz.startsWith(QLatin1Char('0')))
        mhz.remove(0, 1);
    // Digits after the kHz point simply follow on: 7001.5 gives "001" and "5", so "0015". For
    // 14000.0 only zeros are left, and "14" is said without a point.
    QString decimals = khz.right(3) + fraction;
    while (decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    return decimals.isEmpty() ? mhz : mhz + QLatin1Char('.') + decimals;
}

QString spelled(const QString& call)
{
    // Spaces between the signs keep them apart for the voice: "ab1c/p" becomes "A B 1 C stroke P".
    QStringList signs;
    for (const QChar c : call.trimmed()) {
        if (c == QLatin1Char('/'))
            signs << QStringLiteral("stroke");
        else if (!c.isSpace())
            signs << QString(QChar(AsciiCase::upper(c.unicode())));
    }
    return signs.join(QLatin1Char(' '));
}

} // namespace

QString spoken(const Fields& spot)
{
    QStringList parts;
    // Empty parts are left out, so a spot without comment or country leaves no stray commas.
    for (const QString& part : {megahertz(spot.frequency), spelled(spot.call),
                                spot.comment.simplified(), spot.country.simplified()}) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral(", "));
}

std::optional<Fields> readSpot(const QString& line)
{
    const std::optional<Spot> spot = SpotReader::read(line.toLatin1());
    if (!spot)
        return std::nullopt;
    return fieldsOf(*spot);
}

Fields fieldsOf(const Spot& spot)
{
    return Fields{QString::fromLatin1(spot.frequency), QString::fromLatin1(spot.call),
                  QString::fromLatin1(spot.comment), {}};
}

QString spokenLine(const QString& line)
{
    // A line that holds no spot is still spoken, with its runs of spaces reduced to one.
    if (const std::optional<Fields> spot = readSpot(line))
        return spoken(*spot);
    return line.simplified();
}

} // namespace SpotSpeech
