// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dialogs of the Spots menu. Each edits a copy of its settings and
// hands it back as a value; the Spots menu applies it when the operator
// presses OK.
//
// For the keyboard and screen readers: every field has a name of its own
// (never a placeholder standing for a value), the hints beside it are its
// accessible description, and OK and Cancel have letters that no other
// item of the dialog uses.

#include "Needed.h"
#include "SpotFilter.h"

#include <QDialog>
#include <QMap>
#include <functional>

class CountryFile;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

class SpotFilterDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SpotFilterDialog(QWidget* parent = nullptr);
    void setFilter(const SpotFilter& filter);
    SpotFilter filter() const;

    QMap<Band, QCheckBox*> bandBoxes;
    QMap<Mode, QCheckBox*> modeBoxes;
};

// The wanted stations, how an alert is raised, and, where the spot table
// grades spots and the station's log says what is needed: whether a wanted
// call waits until its row is valid, and which needed spots are alerted.
struct AlertSettings
{
    QStringList calls;
    QStringList countries;
    bool notify = true;
    bool sound = true;
    bool onlyValid = false;
    bool newCountry = false;
    bool newBand = false;
    bool newMode = false;
    // Whether a spot needed so is alerted (never for nothing new or worked).
    bool alertsNeeded(Needed needed) const;
    friend bool operator==(const AlertSettings&, const AlertSettings&) = default;
};

// OK with a new wanted country that the country file does not know (or
// with no country file) asks whether to keep it; changing it goes back to
// the list with the first unknown country selected.
class AlertsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AlertsDialog(QWidget* parent = nullptr);
    void setSettings(const AlertSettings& settings);
    AlertSettings settings() const;
    // The country file in use (null: none) and what it gave.
    void setCountries(const CountryFile* countries, const QString& state);

    void accept() override;

    QPlainTextEdit* callsEdit = nullptr;
    QPlainTextEdit* countriesEdit = nullptr;
    QLabel* countryStateLabel = nullptr;
    QCheckBox* notifyBox = nullptr;
    QCheckBox* soundBox = nullptr;
    QCheckBox* onlyValidBox = nullptr;
    QCheckBox* newCountryBox = nullptr;
    QCheckBox* newBandBox = nullptr;
    QCheckBox* newModeBox = nullptr;

    // The question about unknown countries: true keeps them. Tests answer it
    // in advance; unset, a box asks.
    using Asker = std::function<bool(const QString& text)>;
    static void SetTestHook(Asker asker);

private:
    const CountryFile* m_countries = nullptr;
    QString m_countryState;
    QStringList m_keptCountries; // as the dialog was given them
};

struct RadioSettings
{
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 4532;
    QString countryFile; // empty: the usual places
    friend bool operator==(const RadioSettings&, const RadioSettings&) = default;
};

class RadioDialog : public QDialog
{
    Q_OBJECT
public:
    // countryState: what the country file in use gives, shown under its box.
    explicit RadioDialog(QWidget* parent = nullptr);
    void setSettings(const RadioSettings& settings, const QString& countryState);
    RadioSettings settings() const;

    QLineEdit* hostEdit = nullptr;
    QSpinBox* portBox = nullptr;
    QLineEdit* countryFileEdit = nullptr;
    QLabel* countryStateLabel = nullptr;

private:
    QLabel* m_placesLabel = nullptr;
};

// Calls and countries as typed: calls split at blanks, commas and line
// breaks; countries one a line or split at semicolons.
QStringList splitCalls(const QString& text);
QStringList splitCountries(const QString& text);
