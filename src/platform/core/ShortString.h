// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A text of 8-bit characters holding at most 255 of them, as every text the
// program keeps is: the line being gathered, the trigger text, the lines of the
// list windows. Assigning a longer text keeps its first 255 characters.
// Bytes are shown to the operator as Latin-1.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class ShortString
{
public:
    static constexpr qsizetype MaxLength = 255;

    ShortString() = default;
    ShortString(QByteArrayView text) : m_bytes(cut(text)) {}
    ShortString(const QByteArray& text) : m_bytes(cut(text)) {}
    ShortString(const char* text) : m_bytes(cut(text)) {}

    static ShortString fromLatin1(const QString& text) { return ShortString(text.toLatin1()); }

    // Appends one character; returns false (and drops it) when the text is full.
    bool append(char c)
    {
        if (m_bytes.size() >= MaxLength)
            return false;
        m_bytes.append(c);
        return true;
    }

    void clear() { m_bytes.clear(); }
    qsizetype length() const { return m_bytes.size(); }
    bool isEmpty() const { return m_bytes.isEmpty(); }
    bool isFull() const { return m_bytes.size() >= MaxLength; }
    const QByteArray& bytes() const { return m_bytes; }
    QString toDisplay() const { return QString::fromLatin1(m_bytes); }

    friend bool operator==(const ShortString&, const ShortString&) = default;

private:
    static QByteArray cut(QByteArrayView text)
    {
        return text.first(qMin(text.size(), MaxLength)).toByteArray();
    }

    QByteArray m_bytes;
};
