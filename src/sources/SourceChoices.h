// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which ports the program follows in the background, and as what: the
// section "Sources" of the settings file, one entry per port, COMn=Node (a
// human cluster node) or COMn=Skimmer (a skimmer feed), the value in any
// case. An entry with an empty value follows nothing (the Sources dialog
// writes one when the operator chooses none for a port). Any other entry is
// refused: it is named in refused() and left in the file as the operator
// wrote it. Without the section nothing is followed.

#include "SpotReport.h"

#include <QMap>
#include <QStringList>
#include <cstdint>
#include <optional>

class TIniFile;

class SourceChoices
{
public:
    static const QString Section; // "Sources"

    static SourceChoices load(const TIniFile& ini);
    // Writes an entry for every port whose choice differs from `before`
    // (an empty value for none); the file's other entries stay as they are.
    void saveChanges(TIniFile& ini, const SourceChoices& before) const;

    std::optional<SourceKind> kind(std::uint16_t comNumber) const;
    void set(std::uint16_t comNumber, std::optional<SourceKind> kind);
    const QMap<std::uint16_t, SourceKind>& kinds() const { return m_kinds; }
    bool empty() const { return m_kinds.isEmpty(); }

    // One text for each refused entry, naming it.
    const QStringList& refused() const { return m_refused; }

    // "Node" or "Skimmer", as the file has it.
    static QString kindName(SourceKind kind);

    friend bool operator==(const SourceChoices& a, const SourceChoices& b)
    {
        return a.m_kinds == b.m_kinds;
    }

private:
    QMap<std::uint16_t, SourceKind> m_kinds;
    QStringList m_refused;
};
