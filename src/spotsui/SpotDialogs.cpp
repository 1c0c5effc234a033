// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// One hook for all dialogs, empty until SetTestHook() fills it; AlertsDialog::accept() calls it in
// place of the message box. Being a local static, it is built at its first use.
AlertsDialog::Asker& askerHook()
{
    static AlertsDialog::Asker hook;
    return hook;
}

// The hints beside a field are read with it.
void describe(QWidget* field, const QList<const QLabel*>& hints)
{
    QStringList texts;
    for (const QLabel* hint : hints) {
        if (!hint->text().isEmpty())
            texts << hint->text();
    }
    // The hint texts are copied, so describe() has to run again after a label changes, as
    // RadioDialog::setSettings() does.
    field->setAccessibleDescription(texts.join(QLatin1Char(' ')));
}

// For a sentence put inside another one: "No country file found." goes into the brackets of the
// question in accept() without its stop. Takes off one stop at most.
QString withoutFullStop(QString text)
{
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// accept() is virtual, so OK in the alerts dialog runs AlertsDialog::accept() with its check of
// the countries, though QDialog::accept is named here. The dialog owns the button box.
QDialogButtonBox* okCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    // Letters of their own: Alt+O and Alt+C are no typing in a field.
    buttons->button(QDialogButtonBox::Ok)->setText(QDialog::tr("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QDialog::tr("&Cancel"));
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
        // The map ties each band or mode to its box; setFilter() and filter() go through it and
        // need to know nothing of the layout.
        boxes.insert(item, box);
        grid->addWidget(box, i / 6, i % 6);
        ++i;
    }
    auto* all = new QPushButton(allText, group);
    auto* none = new QPushButton(noneText, group);
    // The lambdas hold a reference to the caller's map, not a copy, so it must live as long as the
    // buttons can be clicked. The maps passed in are the dialog's own.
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
    // The buttons go in the row after the last box: (i + 5) / 6 rounds up, so 12 boxes fill rows 0
    // and 1 and give row 2, and 13 boxes give row 3.
    grid->addLayout(row, (i + 5) / 6, 0, 1, 6);
    return group;
}

} // namespace

// Asks the one setting that belongs to the value; a value with no setting, such as Worked, gives
// false whatever is ticked.
bool AlertSettings::alertsNeeded(Needed needed) const
{
    switch (needed) {
    case Needed::NewCountry:
        return newCountry;
    case Needed::NewBand:
        return newBand;
    case Needed::NewMode:
        return newMode;
    case Needed::Worked:
    case Needed::WorkedConfirmed:
    case Needed::Nothing:
        break;
    }
    return false;
}

// A run of separators counts as one: "Q9XYZ, Q9*" gives two entries, and a text of blanks alone
// gives none.
QStringList splitCalls(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

// Line breaks and semicolons split; blanks and commas do not, as a country's name may hold them. "
// Fiji ; ; Malta" gives Fiji and Malta: the piece of one blank is dropped.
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
    setAccessibleDescription(intro->text());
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

// Every box writes its state, ticked or not, so the defaults of a new SpotFilter show through only
// for a band or mode without a box.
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
    // Without this, Tab would type a tab into the field and the keyboard could not move on to the
    // next one.
    callsEdit->setTabChangesFocus(true);
    callsEdit->setAccessibleName(tr("Wanted calls and prefixes"));
    callsEdit->setAccessibleDescription(tr("Separated by blanks or commas. * stands for any "
                                           "characters, ? for one (Q9XYZ, Q9*, */P)."));
    callsLabel->setBuddy(callsEdit);
    auto* countriesLabel = new QLabel(
        tr("Wanted coun&tries, one a line (name or main prefix from the country file):"), this);
    countriesLabel->setWordWrap(true);
    countriesEdit = new QPlainTextEdit(this);
    countriesEdit->setTabChangesFocus(true);
    countriesEdit->setAccessibleName(tr("Wanted countries"));
    countriesLabel->setBuddy(countriesEdit);
    countryStateLabel = new QLabel(this);
    countryStateLabel->setWordWrap(true);
    notifyBox = new QCheckBox(tr("Desktop &notification"), this);
    soundBox = new QCheckBox(tr("&Sound"), this);
    // What the spot table and the station's log add; off, alerts are
    // raised at the DX line as they always were.
    auto* graded = new QGroupBox(tr("From the spot table and the station's log"), this);
    auto* gradedLayout = new QVBoxLayout(graded);
    onlyValidBox = new QCheckBox(tr("only &valid spots"), graded);
    auto* onlyValidHint = new QLabel(tr("A wanted call is alerted once its row in the spot table "
                                        "is graded V (valid), not at its DX line."),
                                     graded);
    onlyValidHint->setWordWrap(true);
    auto* neededLabel = new QLabel(tr("Alert a spot the station's log needs as:"), graded);
    neededLabel->setWordWrap(true);
    newCountryBox = new QCheckBox(tr("new co&untry"), graded);
    newBandBox = new QCheckBox(tr("new &band"), graded);
    newModeBox = new QCheckBox(tr("new &mode"), graded);
    auto* neededRow = new QHBoxLayout;
    neededRow->addWidget(newCountryBox);
    neededRow->addWidget(newBandBox);
    neededRow->addWidget(newModeBox);
    neededRow->addStretch();
    auto* bustedHint = new QLabel(tr("A busted spot (B) is never alerted."), graded);
    bustedHint->setWordWrap(true);
    gradedLayout->addWidget(onlyValidBox);
    gradedLayout->addWidget(onlyValidHint);
    gradedLayout->addWidget(neededLabel);
    gradedLayout->addLayout(neededRow);
    gradedLayout->addWidget(bustedHint);
    describe(onlyValidBox, {onlyValidHint, bustedHint});
    for (QCheckBox* box : {newCountryBox, newBandBox, newModeBox})
        describe(box, {neededLabel, bustedHint});
    layout->addWidget(callsLabel);
    layout->addWidget(callsEdit);
    layout->addWidget(countriesLabel);
    layout->addWidget(countriesEdit);
    layout->addWidget(countryStateLabel);
    layout->addWidget(notifyBox);
    layout->addWidget(soundBox);
    layout->addWidget(graded);
    layout->addWidget(okCancel(this));
    // Until the caller hands over a country file, the check in accept() counts none as read.
    setCountries(nullptr, {});
    resize(480, 580);
}

// Holds for every AlertsDialog, present and later; an empty Asker brings the message box back.
void AlertsDialog::SetTestHook(Asker asker)
{
    askerHook() = std::move(asker);
}

// Keeps the pointer, not a copy: accept() reads through it, so the CountryFile must live as long
// as the dialog is used, or be replaced by another call. Null stands for no file.
void AlertsDialog::setCountries(const CountryFile* countries, const QString& state)
{
    m_countries = countries;
    m_countryState = state;
    countryStateLabel->setText(state.isEmpty() ? QString() : tr("Country file: %1").arg(state));
    // With no state the label is empty, and trimmed() takes off the blank that join() leaves at
    // the end.
    countriesEdit->setAccessibleDescription(QStringList{
        tr("One a line: a name or main prefix from the country file."), countryStateLabel->text()}
                                                .join(QLatin1Char(' '))
                                                .trimmed());
}

// OK ends here. Countries that the file does not know are gathered and asked about in one
// question; Keep closes the dialog with the list as typed, and any other answer leaves it open at
// the first of them.
void AlertsDialog::accept()
{
    QStringList unknown;
    for (const QString& country : splitCountries(countriesEdit->toPlainText())) {
        // One kept before is not asked about again.
        if (m_keptCountries.contains(country, Qt::CaseInsensitive))
            continue;
        // The order guards the null pointer. With no file, or one without countries, each country
        // typed counts as unknown, apart from those kept before.
        if (!m_countries || m_countries->isEmpty() || !m_countries->country(country))
            unknown << QStringLiteral("\"%1\"").arg(country);
    }
    if (unknown.isEmpty()) {
        QDialog::accept();
        return;
    }
    const QString which = unknown.join(QStringLiteral(", "));
    const QString state =
        withoutFullStop(m_countryState.isEmpty() ? tr("No country file found") : m_countryState);
    const bool one = unknown.size() == 1;
    // Both values go in with one arg() call, so a %2 typed as part of a country's name is not
    // replaced in turn. The numbers also let a text put the file's state before the names.
    const QString text =
        (m_countries && !m_countries->isEmpty()
             ? (one ? tr("%1 is not in the country file (%2): no country there has that name or "
                         "main prefix, so it raises no alert.")
                    : tr("%1 are not in the country file (%2): no country there has those names "
                         "or main prefixes, so they raise no alert."))
             : (one ? tr("No country file is read (%2), so no spot has a country, and %1 raises "
                         "no alert.")
                    : tr("No country file is read (%2), so no spot has a country, and %1 raise "
                         "no alert.")))
            .arg(which, state) +
        QStringLiteral("\n\n") +
        (one ? tr("Keep it, or change it?") : tr("Keep them, or change them?"));
    bool keep = false;
    if (askerHook()) {
        keep = askerHook()(text);
    } else {
        QMessageBox box(QMessageBox::Warning, windowTitle(), text, QMessageBox::NoButton, this);
        QPushButton* keepButton = box.addButton(tr("&Keep"), QMessageBox::AcceptRole);
        QPushButton* change = box.addButton(tr("C&hange"), QMessageBox::RejectRole);
        // Enter takes Change, so Keep has to be chosen on purpose.
        box.setDefaultButton(change);
        box.setAccessibleName(windowTitle());
        box.setAccessibleDescription(text);
        box.exec();
        // Escape or closing the box is no click on Keep, so the dialog stays open then too.
        keep = box.clickedButton() == keepButton;
    }
    if (keep) {
        QDialog::accept();
        return;
    }
    // Back to the list, the first unknown country selected.
    const QString first = unknown.first().mid(1, unknown.first().size() - 2);
    countriesEdit->setFocus(Qt::OtherFocusReason);
    // The entry is searched for without the quotes put round it above: "Fiji" with its quotes has
    // 6 characters, and mid(1, 4) gives the bare name. When it is not found, the text cursor stays
    // where it was.
    QTextCursor cursor = countriesEdit->document()->find(first);
    if (!cursor.isNull())
        countriesEdit->setTextCursor(cursor);
}

// Calls are joined by blanks and countries by line breaks, as splitCalls() and splitCountries()
// take them apart, so entries with no separator inside come back unchanged from settings().
void AlertsDialog::setSettings(const AlertSettings& s)
{
    callsEdit->setPlainText(s.calls.join(QLatin1Char(' ')));
    countriesEdit->setPlainText(s.countries.join(QLatin1Char('\n')));
    // Countries already in the settings were settled earlier, so accept() asks only about ones
    // added since; letter case makes no difference.
    m_keptCountries = s.countries;
    notifyBox->setChecked(s.notify);
    soundBox->setChecked(s.sound);
    onlyValidBox->setChecked(s.onlyValid);
    newCountryBox->setChecked(s.newCountry);
    newBandBox->setChecked(s.newBand);
    newModeBox->setChecked(s.newMode);
}

// Reads the fields as they are, without the check in accept(), so the list may hold countries the
// file does not know.
AlertSettings AlertsDialog::settings() const
{
    AlertSettings s;
    s.calls = splitCalls(callsEdit->toPlainText());
    s.countries = splitCountries(countriesEdit->toPlainText());
    s.notify = notifyBox->isChecked();
    s.sound = soundBox->isChecked();
    s.onlyValid = onlyValidBox->isChecked();
    s.newCountry = newCountryBox->isChecked();
    s.newBand = newBandBox->isChecked();
    s.newMode = newModeBox->isChecked();
    return s;
}

RadioDialog::RadioDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Radio and Country"));
    auto* layout = new QVBoxLayout(this);
    auto* radio = new QGroupBox(tr("rigctld (Hamlib's radio control daemon)"), this);
    auto* form = new QFormLayout(radio);
    hostEdit = new QLineEdit(radio);
    hostEdit->setAccessibleDescription(tr("The host rigctld listens on."));
    portBox = new QSpinBox(radio);
    // Keeps the value within 16 bits, so the cast in settings() loses nothing; 0 cannot be
    // entered.
    portBox->setRange(1, 65535);
    portBox->setAccessibleDescription(tr("The port rigctld listens on, 4532 unless it was "
                                         "started with another."));
    form->addRow(tr("&Host:"), hostEdit);
    form->addRow(tr("&Port:"), portBox);
    layout->addWidget(radio);

    auto* country = new QGroupBox(tr("Country file (CTY format)"), this);
    auto* grid = new QGridLayout(country);
    auto* fileLabel = new QLabel(tr("Country &file:"), country);
    countryFileEdit = new QLineEdit(country);
    countryFileEdit->setAccessibleName(tr("Country file"));
    fileLabel->setBuddy(countryFileEdit);
    auto* browse = new QPushButton(tr("&Browse..."), country);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getOpenFileName(this, tr("Country File"), countryFileEdit->text(),
                                         tr("Country files (*.dat);;All files (*)"));
        // A cancelled file dialog returns an empty path, and the field then keeps its text.
        if (!path.isEmpty())
            countryFileEdit->setText(path);
    });
    countryStateLabel = new QLabel(country);
    countryStateLabel->setWordWrap(true);
    m_placesLabel = new QLabel(tr("Empty: the program looks in %1.")
                                   .arg(CountryFile::searchPlaces().join(QStringLiteral(", "))),
                               country);
    m_placesLabel->setWordWrap(true);
    grid->addWidget(fileLabel, 0, 0);
    grid->addWidget(countryFileEdit, 0, 1);
    grid->addWidget(browse, 0, 2);
    grid->addWidget(countryStateLabel, 1, 0, 1, 3);
    grid->addWidget(m_placesLabel, 2, 0, 1, 3);
    layout->addWidget(country);
    layout->addWidget(okCancel(this));
    describe(countryFileEdit, {countryStateLabel, m_placesLabel});
    resize(480, 300);
}

void RadioDialog::setSettings(const RadioSettings& s, const QString& countryState)
{
    hostEdit->setText(s.host);
    portBox->setValue(s.port);
    countryFileEdit->setText(s.countryFile);
    countryStateLabel->setText(countryState);
    // The state label has its new text now; without this second call the field would keep the old
    // description.
    describe(countryFileEdit, {countryStateLabel, m_placesLabel});
}

RadioSettings RadioDialog::settings() const
{
    RadioSettings s;
    // A host left empty, or of blanks alone, becomes this machine's own address, so the host
    // returned is never empty.
    s.host = hostEdit->text().trimmed();
    if (s.host.isEmpty())
        s.host = QStringLiteral("127.0.0.1");
    s.port = quint16(portBox->value());
    // An empty path is kept as it is: it stands for the search in the usual places.
    s.countryFile = countryFileEdit->text().trimmed();
    return s;
}
