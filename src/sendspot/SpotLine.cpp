// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpotLine.h"

#include "Spot.h"

#include <QCoreApplication>
#include <cmath>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("SpotLine", text);
}

// Only blanks are taken off the ends: a tab or a line break is the
// operator's to see refused, not something quietly dropped.
QString withoutBlanks(const QString& text)
{
    // For a text of blanks only, the first loop moves from up to to, the second does nothing, and
    // the result is empty.
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

QString controlName(char16_t c)
{
    switch (c) {
    case u'\t':
        return tr("a tab");
    case u'\n':
    case u'\r':
        return tr("a line break");
    default:
        break;
    }
    // Two hex digits, filled with zero: the escape character gives "0x1b", the bell "0x07".
    return tr("a control character (%1)")
        .arg(QStringLiteral("0x%1").arg(unsigned(c), 2, 16, QLatin1Char('0')));
}

// Why the comment cannot go out as it is, or nothing.
QString commentRefusal(const QString& comment)
{
    // Stops at the first offending character. The ones before it are all plain ASCII, so i + 1 is
    // its true position counted from 1, in the text without its outer blanks: the tab in "up",
    // tab, "2" is character 3.
    for (qsizetype i = 0; i < comment.size(); ++i) {
        const char16_t c = comment.at(i).unicode();
        if (c < 0x20 || c == 0x7f)
            return tr("The comment has %1 at character %2: a node would take it as the end of "
                      "the line or as a command, so it is not sent.")
                .arg(controlName(c))
                .arg(i + 1);
        if (c > 0x7e) {
            // A whole character, also where it takes two UTF-16 units.
            const qsizetype length = comment.at(i).isHighSurrogate() ? 2 : 1;
            return tr("The comment has \"%1\" at character %2: a node takes plain ASCII "
                      "letters, digits and signs only, so it is not sent.")
                .arg(comment.mid(i, length))
                .arg(i + 1);
        }
    }
    return {};
}

bool isAscii(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() > 0x7e || c.unicode() < 0x20)
            return false;
    }
    return true;
}

} // namespace

namespace SpotLine {

QString Line::text() const
{
    QByteArray shown = bytes;
    if (shown.endsWith('\r'))
        shown.chop(1);
    return QString::fromLatin1(shown);
}

QString kHzText(double kHz)
{
    // Rounds to one decimal (14025.16 gives "14025.2") and writes a point in any locale.
    return QString::number(kHz, 'f', 1);
}

Line make(double kHz, const QString& call, const QString& comment)
{
    // The test for finite values is needed because NaN compares false with both limits and would
    // pass them.
    if (!std::isfinite(kHz) || kHz < MinKHz || kHz > MaxKHz)
        return {{},
                tr("The frequency must be given in kHz, from %1 to %2.")
                    .arg(QStringLiteral("100"), QStringLiteral("300000000"))};
    const QString dx = withoutBlanks(call).toUpper();
    if (dx.isEmpty())
        return {{}, tr("There is no call.")};
    // isAscii() comes first, since toLatin1() cannot represent every character and isCall() would
    // then judge a different text.
    if (!isAscii(dx) || !SpotReader::isCall(dx.toLatin1()))
        return {{},
                tr("\"%1\" is not a call: letters, digits and \"/\", with a letter and a "
                   "digit, 3 to 20 characters.")
                    .arg(dx)};
    const QString text = withoutBlanks(comment);
    if (const QString why = commentRefusal(text); !why.isEmpty())
        return {{}, why};
    QByteArray line = "DX " + kHzText(kHz).toLatin1() + ' ' + dx.toLatin1();
    // commentRefusal() has passed the text by now, so the conversion loses nothing.
    if (!text.isEmpty())
        line += ' ' + text.toLatin1();
    // "DX 14025.1 Q9XYZ" has 16 characters and the blank before the comment makes 17, which leaves
    // 63 for the comment. One of 70 makes 87, and the message asks for 7 fewer.
    if (line.size() > MaxLength)
        return {{},
                tr("The line is %1 characters long; a node takes %2 at most. Shorten the "
                   "comment by %3.")
                    .arg(line.size())
                    .arg(MaxLength)
                    .arg(line.size() - MaxLength)};
    // Added after the length check, because MaxLength does not count the carriage return.
    return {line + '\r', {}};
}

} // namespace SpotLine
