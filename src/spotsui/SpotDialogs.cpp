#include "SpotDialogs.h"

#include "CountryFile.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QDialogButtonBox* okCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// A group of check boxes, four to a row, with buttons that tick or clear all.
template <typename T>
QGroupBox* boxGroup(const QString& title, std::span<const T> items, QMap<T, QCheckBox*>& boxes,
                    const QString& allText, const QString& noneText, QWidget* parent)
{
    auto* group = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(group);
    int i = 0;
    for (T item : items) {
        auto* box = new QCheckBox(BandPlan::name(item), group);
        box->setChecked(true);
        boxes.insert(item, box);
        grid->addWidget(box, i / 6, i % 6);
        ++i;
    }
    auto* all = new QPushButton(allText, group);
    auto* none = new QPushButton(noneText, group);
    QObject::connect(all, &QPushButton::clicked, group, [&boxes] {
        for (QCheckBox* b : boxes)
            b->setChecked(true);
    });
    QObject::connect(none, &QPushButton::clicked, group, [&boxes] {
        for (QCheckBox* b : boxes)
            b->setChecked(false);
    });
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(all);
    row->addWidget(none);
    grid->addLayout(row, (i + 5) / 6, 0, 1, 6);
    return group;
}

} // namespace

QStringList splitCalls(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

QStringList splitCountries(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[\\n;]+"));
    QStringList out;
    for (const QString& c : text.split(separators, Qt::SkipEmptyParts)) {
        if (!c.trimmed().isEmpty())
            out << c.trimmed();
    }
    return out;
}

SpotFilterDialog::SpotFilterDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Band and Mode Filter"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(tr("Spots of the ticked bands and modes reach the DX window. "
                                "The terminal shows every spot."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    // Each button's letter is its own: the two groups' buttons differ.
    layout->addWidget(boxGroup(tr("Bands"), BandPlan::bands(), bandBoxes, tr("&All bands"),
                               tr("No &bands"), this));
    layout->addWidget(boxGroup(tr("Modes"), BandPlan::modes(), modeBoxes, tr("All &modes"),
                               tr("No mo&des"), this));
    layout->addWidget(okCancel(this));
}

void SpotFilterDialog::setFilter(const SpotFilter& f)
{
    for (auto it = bandBoxes.begin(); it != bandBoxes.end(); ++it)
        it.value()->setChecked(f.showsBand(it.key()));
    for (auto it = modeBoxes.begin(); it != modeBoxes.end(); ++it)
        it.value()->setChecked(f.showsMode(it.key()));
}

SpotFilter SpotFilterDialog::filter() const
{
    SpotFilter f;
    for (auto it = bandBoxes.begin(); it != bandBoxes.end(); ++it)
        f.setBandShown(it.key(), it.value()->isChecked());
    for (auto it = modeBoxes.begin(); it != modeBoxes.end(); ++it)
        f.setModeShown(it.key(), it.value()->isChecked());
    return f;
}

AlertsDialog::AlertsDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Alerts"));
    auto* layout = new QVBoxLayout(this);
    auto* callsLabel = new QLabel(tr("&Wanted calls and prefixes, separated by blanks or commas. "
                                     "* stands for any characters, ? for one (Q9XYZ, Q9*, */P):"),
                                  this);
    callsLabel->setWordWrap(true);
    callsEdit = new QPlainTextEdit(this);
    callsEdit->setTabChangesFocus(true);
    callsEdit->setAccessibleName(tr("Wanted calls and prefixes"));
    callsLabel->setBuddy(callsEdit);
    auto* countriesLabel = new QLabel(
        tr("Wanted &countries, one a line (name or main prefix from the country file):"), this);
    countriesLabel->setWordWrap(true);
    countriesEdit = new QPlainTextEdit(this);
    countriesEdit->setTabChangesFocus(true);
    countriesEdit->setAccessibleName(tr("Wanted countries"));
    countriesLabel->setBuddy(countriesEdit);
    notifyBox = new QCheckBox(tr("Desktop &notification"), this);
    soundBox = new QCheckBox(tr("&Sound"), this);
    layout->addWidget(callsLabel);
    layout->addWidget(callsEdit);
    layout->addWidget(countriesLabel);
    layout->addWidget(countriesEdit);
    layout->addWidget(notifyBox);
    layout->addWidget(soundBox);
    layout->addWidget(okCancel(this));
    resize(420, 360);
}

void AlertsDialog::setSettings(const AlertSettings& s)
{
    callsEdit->setPlainText(s.calls.join(QLatin1Char(' ')));
    countriesEdit->setPlainText(s.countries.join(QLatin1Char('\n')));
    notifyBox->setChecked(s.notify);
    soundBox->setChecked(s.sound);
}

AlertSettings AlertsDialog::settings() const
{
    AlertSettings s;
    s.calls = splitCalls(callsEdit->toPlainText());
    s.countries = splitCountries(countriesEdit->toPlainText());
    s.notify = notifyBox->isChecked();
    s.sound = soundBox->isChecked();
    return s;
}

RadioDialog::RadioDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Radio and Country"));
    auto* layout = new QVBoxLayout(this);
    auto* radio = new QGroupBox(tr("rigctld (Hamlib's radio control daemon)"), this);
    auto* form = new QFormLayout(radio);
    hostEdit = new QLineEdit(radio);
    portBox = new QSpinBox(radio);
    portBox->setRange(1, 65535);
    form->addRow(tr("&Host:"), hostEdit);
    form->addRow(tr("&Port:"), portBox);
    layout->addWidget(radio);

    auto* country = new QGroupBox(tr("Country file (CTY format)"), this);
    auto* grid = new QGridLayout(country);
    countryFileEdit = new QLineEdit(country);
    countryFileEdit->setPlaceholderText(tr("the usual places"));
    countryFileEdit->setAccessibleName(tr("Country file"));
    auto* browse = new QPushButton(tr("&Browse..."), country);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getOpenFileName(this, tr("Country File"), countryFileEdit->text(),
                                         tr("Country files (*.dat);;All files (*)"));
        if (!path.isEmpty())
            countryFileEdit->setText(path);
    });
    countryStateLabel = new QLabel(country);
    countryStateLabel->setWordWrap(true);
    auto* places = new QLabel(tr("Without a name the program looks in %1.")
                                  .arg(CountryFile::searchPlaces().join(QStringLiteral(", "))),
                              country);
    places->setWordWrap(true);
    grid->addWidget(countryFileEdit, 0, 0);
    grid->addWidget(browse, 0, 1);
    grid->addWidget(countryStateLabel, 1, 0, 1, 2);
    grid->addWidget(places, 2, 0, 1, 2);
    layout->addWidget(country);
    layout->addWidget(okCancel(this));
    resize(480, 300);
}

void RadioDialog::setSettings(const RadioSettings& s, const QString& countryState)
{
    hostEdit->setText(s.host);
    portBox->setValue(s.port);
    countryFileEdit->setText(s.countryFile);
    countryStateLabel->setText(countryState);
}

RadioSettings RadioDialog::settings() const
{
    RadioSettings s;
    s.host = hostEdit->text().trimmed();
    if (s.host.isEmpty())
        s.host = QStringLiteral("127.0.0.1");
    s.port = quint16(portBox->value());
    s.countryFile = countryFileEdit->text().trimmed();
    return s;
}
