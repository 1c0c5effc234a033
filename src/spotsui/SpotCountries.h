// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SpotCountries: the country of each spot's DX station, from the country
// file named under Spots, Radio and Country (the section "Country File",
// key "Path"; empty: the usual places). A feature with no menu item of its
// own: the Radio and Country dialog (SpotTuning) chooses its file. Without
// a file every spot has no country and everything else works.

#include "CountryFile.h"
#include "Feature.h"

#include <QObject>
#include <optional>

class SpotCountries : public QObject, public Feature
{
    Q_OBJECT
public:
    // `changed`: the spot settings were changed since they were read (one
    // flag for every part of the spot features, which are written together).
    explicit SpotCountries(bool& changed, QObject* parent = nullptr);

    QList<Command> commands() override { return {}; }
    void load(const TIniFile& ini) override;
    void save(TIniFile& ini) const override;

    std::optional<Country> countryOf(const Spot& spot) const;
    // The file chosen (empty: the usual places) and what it gave ("312
    // countries from ...").
    QString file() const { return m_file; }
    void setFile(const QString& path);
    const CountryFile& countries() const { return m_countries; }
    QString state() const { return m_state; }

signals:
    // Another file was read.
    void countriesChanged();

private:
    void loadFile();

    bool& m_changed;
    QString m_file;
    CountryFile m_countries;
    QString m_state;
};
