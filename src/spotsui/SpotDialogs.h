#pragma once
// The dialogs of the Spots menu. Each edits a copy of its settings and
// hands it back as a value; the Spots menu applies it when the operator
// presses OK.

#include "SpotFilter.h"

#include <QDialog>
#include <QMap>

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

struct AlertSettings
{
    QStringList calls;
    QStringList countries;
    bool notify = true;
    bool sound = true;
    friend bool operator==(const AlertSettings&, const AlertSettings&) = default;
};

class AlertsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AlertsDialog(QWidget* parent = nullptr);
    void setSettings(const AlertSettings& settings);
    AlertSettings settings() const;

    QPlainTextEdit* callsEdit = nullptr;
    QPlainTextEdit* countriesEdit = nullptr;
    QCheckBox* notifyBox = nullptr;
    QCheckBox* soundBox = nullptr;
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
};

// Calls and countries as typed: calls split at blanks, commas and line
// breaks; countries one a line or split at semicolons.
QStringList splitCalls(const QString& text);
QStringList splitCountries(const QString& text);
