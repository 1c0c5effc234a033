// SPDX-License-Identifier: GPL-3.0-or-later
#include "SourceChoices.h"

#include "AsciiCase.h"
#include "ComPortNames.h"
#include "IniFile.h"
#include "NumberText.h"

// Turns the section's entries into a map from port number to kind, and writes changes back. load()
// sends each key through portOfKey() and folds the value; what fits goes into m_kinds, the rest
// only into m_refused as text. saveChanges() compares two such maps port by port, so a caller has
// to keep the choices it loaded and pass them as before.
const QString SourceChoices::Section = QStringLiteral("Sources");

namespace {

// The key is trimmed and folded first, so com5 gives 5, while COM0, COM17 and LPT1 give nullopt.
std::optional<std::uint16_t> portOfKey(const QByteArray& key)
{
    const QByteArray name = AsciiCase::fold(key.trimmed());
    if (!name.startsWith("COM"))
        return std::nullopt;
    const auto number = NumberText::toInt32(name.mid(3));
    if (!number || *number < 1 || *number > ComPortNames::HighestPort)
        return std::nullopt;
    return std::uint16_t(*number);
}

} // namespace

QString SourceChoices::kindName(SourceKind kind)
{
    return kind == SourceKind::Skimmer ? QStringLiteral("Skimmer") : QStringLiteral("Node");
}

SourceChoices SourceChoices::load(const TIniFile& ini)
{
    SourceChoices choices;
    for (const auto& [key, value] : ini.ReadSectionValues(Section)) {
        const auto port = portOfKey(key);
        const QByteArray word = AsciiCase::fold(value.trimmed());
        const auto refuse = [&](const QString& why) {
            choices.m_refused << QStringLiteral(
                                     "The entry %1=%2 of [%3] is refused and left as written: %4")
                                     .arg(QString::fromLatin1(key), QString::fromLatin1(value),
                                          Section, why);
        };
        if (!port) {
            refuse(QStringLiteral("the key is no port COM1 to COM16"));
            continue;
        }
        // A later entry for the same port overrides an earlier one, and an empty value removes
        // what the earlier one chose.
        if (word.isEmpty())
            choices.m_kinds.remove(*port);
        else if (word == "NODE")
            choices.m_kinds.insert(*port, SourceKind::Node);
        else if (word == "SKIMMER")
            choices.m_kinds.insert(*port, SourceKind::Skimmer);
        else
            refuse(QStringLiteral("the value is neither Node nor Skimmer"));
    }
    return choices;
}

void SourceChoices::saveChanges(TIniFile& ini, const SourceChoices& before) const
{
    for (std::uint16_t n = 1; n <= ComPortNames::HighestPort; ++n) {
        const auto now = kind(n);
        // A port whose only entry was refused has no kind in before; while none is chosen for it
        // here either, the two agree and the operator's text stays.
        if (now == before.kind(n))
            continue;
        ini.WriteString(Section, QStringLiteral("COM%1").arg(n),
                        now ? kindName(*now).toLatin1() : QByteArray());
    }
}

std::optional<SourceKind> SourceChoices::kind(std::uint16_t comNumber) const
{
    const auto found = m_kinds.constFind(comNumber);
    if (found == m_kinds.cend())
        return std::nullopt;
    return *found;
}

void SourceChoices::set(std::uint16_t comNumber, std::optional<SourceKind> kind)
{
    if (kind)
        m_kinds.insert(comNumber, *kind);
    else
        m_kinds.remove(comNumber);
}
