// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpotCountries.h"

#include "IniFile.h"
#include "Spot.h"

namespace {

const QString countrySection = QStringLiteral("Country File");

} // namespace

// Searches the usual places at once, as m_file is still empty. The flag is shared and must outlive
// this object.
SpotCountries::SpotCountries(bool& changed, QObject* parent) : QObject(parent), m_changed(changed)
{
    loadFile();
}

std::optional<Country> SpotCountries::countryOf(const Spot& spot) const
{
    if (m_countries.isEmpty())
        return std::nullopt;
    return m_countries.lookup(spot.call);
}

// The flag is raised so that save() writes the new path; choosing the same path again neither
// marks a change nor reads the file.
void SpotCountries::setFile(const QString& path)
{
    if (path == m_file)
        return;
    m_file = path;
    m_changed = true;
    loadFile();
    emit countriesChanged();
}

// Leaves one sentence in m_state for whichever way it ends; a failed read is told there, not
// returned.
void SpotCountries::loadFile()
{
    const QString path = CountryFile::findFile(m_file);
    if (path.isEmpty()) {
        m_countries.load({});
        m_state = tr("No country file found.");
    } else if (!m_countries.loadFile(path)) {
        m_state = tr("Cannot read the country file %1: %2.").arg(path, m_countries.errorString());
    } else if (m_countries.isEmpty()) {
        m_state = tr("%1 holds no countries.").arg(path);
    } else {
        m_state = tr("%1 countries from %2.").arg(m_countries.countryCount()).arg(path);
    }
}

// The path comes from the settings, so m_changed is left alone. The signal goes out even when the
// path is the same.
void SpotCountries::load(const TIniFile& ini)
{
    const QString file =
        QString::fromLocal8Bit(ini.ReadString(countrySection, QStringLiteral("Path"), {}));
    // The file of the places searched is read already; another is read now.
    if (file != m_file) {
        m_file = file;
        loadFile();
    }
    emit countriesChanged();
}

void SpotCountries::save(TIniFile& ini) const
{
    if (m_changed)
        ini.WriteString(countrySection, QStringLiteral("Path"), m_file.toLocal8Bit());
}
