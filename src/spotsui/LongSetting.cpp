// SPDX-License-Identifier: GPL-3.0-or-later
#include "LongSetting.h"

#include "IniFile.h"

namespace LongSetting {

namespace {

constexpr qsizetype PartLength = 250;

QString partKey(const QString& key, int part)
{
    return part == 1 ? key : QStringLiteral("%1 %2").arg(key).arg(part);
}

} // namespace

// Joins the pieces up to the first empty one, so write() must leave no gap and must blank the
// piece after its last.
QString read(const TIniFile& ini, const QString& section, const QString& key)
{
    QByteArray text;
    for (int part = 1; part < 1000; ++part) {
        const QByteArray piece = ini.ReadString(section, partKey(key, part), {});
        if (piece.isEmpty())
            break;
        text += piece;
    }
    return QString::fromLatin1(text);
}

void write(TIniFile& ini, const QString& section, const QString& key, const QString& value,
           char separator)
{
    const QByteArray text = value.toLatin1();
    int part = 1;
    qsizetype at = 0;
    while (at < text.size()) {
        // A piece with more text after it ends at its last separator: with one at index 240 of the
        // piece it takes 241 characters. With none in the piece it is cut at 250.
        qsizetype length = std::min(PartLength, text.size() - at);
        if (at + length < text.size()) {
            const qsizetype cut = text.lastIndexOf(separator, at + length - 1);
            if (cut >= at)
                length = cut - at + 1;
        }
        ini.WriteString(section, partKey(key, part++), text.mid(at, length));
        at += length;
    }
    // An empty value never enters the loop above, so the first key is blanked here.
    if (text.isEmpty())
        ini.WriteString(section, partKey(key, part++), {});
    // Clears what a longer earlier value left, up to the first empty key.
    for (; !ini.ReadString(section, partKey(key, part), {}).isEmpty(); ++part)
        ini.WriteString(section, partKey(key, part), {});
}

} // namespace LongSetting
