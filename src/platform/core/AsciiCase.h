// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Letter case of the program's texts: only a to z and A to Z have a case;
// every other byte (128 to 255 included) and character stays as it is.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace AsciiCase {

constexpr char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

constexpr char16_t upper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c;
}

// The text with a to z read as A to Z.
inline QByteArray fold(QByteArrayView text)
{
    QByteArray folded = text.toByteArray();
    for (char& c : folded)
        c = upper(c);
    return folded;
}

inline QString fold(QStringView text)
{
    QString folded = text.toString();
    for (QChar& c : folded)
        c = QChar(upper(c.unicode()));
    return folded;
}

inline bool sameIgnoringCase(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}

// Whether two texts are the same once a to z are read as A to Z.
inline bool sameIgnoringCase(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (upper(a[i].unicode()) != upper(b[i].unicode()))
            return false;
    return true;
}

// Whether text begins with prefix once a to z are read as A to Z.
inline bool startsWithIgnoringCase(QStringView text, QStringView prefix)
{
    return text.size() >= prefix.size() && sameIgnoringCase(text.first(prefix.size()), prefix);
}

} // namespace AsciiCase
