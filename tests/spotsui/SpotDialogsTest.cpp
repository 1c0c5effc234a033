// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs of the Spots menu hand back what the operator ticked and typed.
#include "SpotDialogs.h"

#include "CountryFile.h"
#include "TestHook.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Compares the whole text, ampersand included, so a caller asks for "&Browse..." and not
// "Browse...". The search goes through nested children too; the first match wins, and nullptr
// means there is none.
QPushButton* button(QWidget& dialog, const QString& text)
{
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

TEST(SpotFilterDialog, boxesShowTheFilterAndUntickedOnesAreHidden)
{
    SpotFilter start;
    start.setBandShown(Band::B160m, false);
    SpotFilterDialog dialog;
    dialog.setFilter(start);
    EXPECT_FALSE(dialog.bandBoxes[Band::B160m]->isChecked());
    EXPECT_TRUE(dialog.bandBoxes[Band::B20m]->isChecked());
    dialog.modeBoxes[Mode::FT8]->setChecked(false);
    const SpotFilter out = dialog.filter();
    EXPECT_FALSE(out.showsBand(Band::B160m));
    EXPECT_FALSE(out.showsMode(Mode::FT8));
    EXPECT_TRUE(out.showsMode(Mode::CW));

    // "No bands" then "All bands": every band back on, the modes untouched.
    // Every button of the dialog has a letter of its own.
    QPushButton* noBands = nullptr;
    QPushButton* allBands = nullptr;
    QSet<QChar> letters;
    for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
        if (b->text() == "No &bands")
            noBands = b;
        if (b->text() == "&All bands")
            allBands = b;
        // A text without an ampersand gives -1 and is skipped. Otherwise the character after it is
        // the button's letter: "No &bands" gives b, "&All bands" gives a. A text must not end in
        // the ampersand, because at() needs a character at amp + 1.
        const qsizetype amp = b->text().indexOf(QLatin1Char('&'));
        if (amp >= 0) {
            const QChar letter = b->text().at(amp + 1).toLower();
            EXPECT_FALSE(letters.contains(letter)) << b->text().toStdString();
            letters.insert(letter);
        }
    }
    ASSERT_NE(noBands, nullptr);
    ASSERT_NE(allBands, nullptr);
    noBands->click();
    for (Band b : BandPlan::bands())
        EXPECT_FALSE(dialog.filter().showsBand(b));
    // FT8 was off and CW on before the click. Testing one of each catches a button that unticks
    // the modes as well as one that ticks them.
    EXPECT_FALSE(dialog.filter().showsMode(Mode::FT8)); // modes untouched
    EXPECT_TRUE(dialog.filter().showsMode(Mode::CW));
    allBands->click();
    for (Band b : BandPlan::bands())
        EXPECT_TRUE(dialog.filter().showsBand(b));
}

TEST(AlertsDialog, callsSplitAtBlanksCommasAndLinesCountriesAtLines)
{
    AlertsDialog dialog;
    dialog.setSettings({{QStringLiteral("Q9XYZ")}, {}, true, true});
    // Semicolons split as well, and a run of separators counts as one: ", " and ";;  " leave no
    // empty entries between the calls. The case stays as typed, so q9xyz comes back in small
    // letters.
    dialog.callsEdit->setPlainText(QStringLiteral("q9xyz, Q9*\n*/P;;  Q?ABC"));
    // A country's name can hold blanks, so a blank does not split here; a line end or a semicolon
    // does. The empty line drops out and "  Q7 " loses its outer blanks, which leaves three
    // entries.
    dialog.countriesEdit->setPlainText(QStringLiteral("Kingdom of Q9\n\n  Q7 ; Republic of Q1"));
    dialog.soundBox->setChecked(false);
    const AlertSettings s = dialog.settings();
    EXPECT_EQ(s.calls, (QStringList{"q9xyz", "Q9*", "*/P", "Q?ABC"}));
    EXPECT_EQ(s.countries, (QStringList{"Kingdom of Q9", "Q7", "Republic of Q1"}));
    EXPECT_TRUE(s.notify);
    EXPECT_FALSE(s.sound);
}

TEST(RadioDialog, emptyHostFallsBackToLoopback)
{
    RadioDialog dialog;
    dialog.setSettings({QStringLiteral("192.0.2.1"), 4533, {}},
                       QStringLiteral("No country file found."));
    EXPECT_EQ(dialog.portBox->value(), 4533);
    dialog.hostEdit->clear();
    dialog.countryFileEdit->setText(QStringLiteral(" /tmp/cty.dat "));
    const RadioSettings s = dialog.settings();
    EXPECT_EQ(s.host, "127.0.0.1");
    EXPECT_EQ(s.port, 4533);
    EXPECT_EQ(s.countryFile, "/tmp/cty.dat");
    EXPECT_NE(button(dialog, QStringLiteral("&Browse...")), nullptr);
}

// The letters of a dialog's items, each once; the OK and Cancel buttons'
// texts come back in ok and cancel.
QList<QChar> letters(QWidget& dialog, QString& ok, QString& cancel)
{
    QList<QChar> found;
    auto take = [&found](const QString& text) {
        // mnemonic() turns "&OK" into Alt+O, from which 'o' is kept; a text without a letter gives
        // an empty sequence and adds nothing. It also reads "&&" as a plain ampersand, which a
        // search for '&' would not.
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty())
            found << QChar(key[0].key()).toLower();
    };
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
        take(b->text());
        // text() returns a copy, so remove() leaves the button as it is. The text is compared
        // without its ampersand but stored with it; if no button matches, ok keeps what the caller
        // passed in.
        if (b->text().remove(QLatin1Char('&')) == "OK")
            ok = b->text();
        if (b->text().remove(QLatin1Char('&')) == "Cancel")
            cancel = b->text();
    }
    for (QGroupBox* g : dialog.findChildren<QGroupBox*>())
        take(g->title());
    for (QLabel* l : dialog.findChildren<QLabel*>()) {
        // In a QLabel an ampersand makes a shortcut only when the label has a buddy, so the other
        // labels take no letter.
        if (l->buddy())
            take(l->text());
    }
    return found;
}

QString accessibleText(QWidget* widget, QAccessible::Text which)
{
    // Asks the accessibility interface, which a screen reader uses too, and not the widget's own
    // properties; a name can also come from elsewhere, such as a label. "(none)" sets a widget
    // without an interface apart from one whose text is empty.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(which) : QStringLiteral("(none)");
}

TEST(AlertsDialog, onlyValidAndNeededKindsAreTickedAsGivenAndHandedBack)
{
    AlertsDialog dialog;
    dialog.setSettings({});
    // Ties a box to the text and the AlertSettings field it must stand for, so one loop can find a
    // box wired to the wrong field.
    struct Box
    {
        QCheckBox* box;
        const char* text;
        bool AlertSettings::*field;
    };
    const Box boxes[] = {{dialog.onlyValidBox, "only valid spots", &AlertSettings::onlyValid},
                         {dialog.newCountryBox, "new country", &AlertSettings::newCountry},
                         {dialog.newBandBox, "new band", &AlertSettings::newBand},
                         {dialog.newModeBox, "new mode", &AlertSettings::newMode}};
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.text);
        EXPECT_EQ(b.box->text().remove(QLatin1Char('&')), b.text);
        EXPECT_FALSE(b.box->isChecked()) << "off until the operator chooses it";
        EXPECT_TRUE(accessibleText(b.box, QAccessible::Description).contains("busted"));
        // Each one alone, so that no box hands back another's value.
        AlertSettings one;
        one.*b.field = true;
        dialog.setSettings(one);
        // The whole struct is compared: with onlyValid set alone, a newBand that came back true
        // would fail here too.
        EXPECT_EQ(dialog.settings(), one);
        b.box->setChecked(false);
        EXPECT_EQ(dialog.settings(), AlertSettings{});
    }
}

TEST(SpotDialogs, okAndCancelHaveLettersNoOtherItemOfTheirDialogUses)
{
    std::unique_ptr<QDialog> dialogs[] = {std::make_unique<SpotFilterDialog>(),
                                          std::make_unique<AlertsDialog>(),
                                          std::make_unique<RadioDialog>()};
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        QString ok;
        QString cancel;
        const QList<QChar> found = letters(*dialog, ok, cancel);
        EXPECT_EQ(ok, "&OK");
        EXPECT_EQ(cancel, "&Cancel");
        for (const QChar letter : found)
            EXPECT_EQ(found.count(letter), 1) << "letter " << QString(letter).toStdString();
    }
}

TEST(SpotDialogs, altOAcceptsInsteadOfTypingIntoTheField)
{
    RadioDialog dialog;
    dialog.setSettings({}, QStringLiteral("No country file found."));
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // Shortcuts work in the active window only, so the key must not be sent before the window is
    // active; ASSERT ends the test when that fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // With the focus in a text field, a key that no shortcut takes could land there. The field
    // being empty at the end shows that it did not.
    dialog.countryFileEdit->setFocus();
    // As the keyboard sends it: through the window, shortcuts first.
    QTest::keyClick(dialog.windowHandle(), Qt::Key_O, Qt::AltModifier);
    QTRY_COMPARE(dialog.result(), int(QDialog::Accepted)); // the button is pressed, then goes
    EXPECT_EQ(dialog.countryFileEdit->text(), QString());
}

TEST(SpotDialogs, fieldsHaveNamesOfTheirOwnAndTheirHintsAsDescriptions)
{
    std::unique_ptr<QDialog> dialogs[] = {std::make_unique<AlertsDialog>(),
                                          std::make_unique<RadioDialog>()};
    for (const auto& dialog : dialogs) {
        for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
            // A QSpinBox is built around a QLineEdit of its own, and findChildren() returns that
            // one as well.
            if (qobject_cast<QSpinBox*>(edit->parentWidget()))
                continue; // the spin box's own
            EXPECT_EQ(edit->placeholderText(), QString()) << "a placeholder reads as the value";
            EXPECT_FALSE(accessibleText(edit, QAccessible::Name).isEmpty());
        }
        for (QPlainTextEdit* edit : dialog->findChildren<QPlainTextEdit*>()) {
            EXPECT_FALSE(accessibleText(edit, QAccessible::Name).isEmpty());
            EXPECT_FALSE(accessibleText(edit, QAccessible::Description).isEmpty());
        }
    }

    // Fixes the places where a country file is looked for, so the description below can be
    // compared word for word whatever the machine has installed.
    TestHook places(&CountryFile::SetTestHook, [] {
        return QStringList{"/a/cty.dat", "/b/cty.dat"};
    });
    RadioDialog withPlaces;
    withPlaces.setSettings({}, QStringLiteral("No country file found."));
    QLineEdit* file = withPlaces.countryFileEdit;
    EXPECT_EQ(accessibleText(file, QAccessible::Name), "Country file");
    EXPECT_EQ(accessibleText(file, QAccessible::Value), QString());
    EXPECT_EQ(accessibleText(file, QAccessible::Description),
              "No country file found. Empty: the program looks in /a/cty.dat, /b/cty.dat.");
    withPlaces.setSettings({}, QStringLiteral("4 countries from /a/cty.dat."));
    EXPECT_TRUE(accessibleText(file, QAccessible::Description).startsWith("4 countries from"));
    EXPECT_FALSE(accessibleText(withPlaces.portBox, QAccessible::Description).isEmpty());
    EXPECT_EQ(accessibleText(withPlaces.portBox, QAccessible::Name), "Port:");
}

TEST(AlertsDialog, aNewWantedCountryTheFileDoesNotKnowIsAskedAbout)
{
    CountryFile countries;
    ASSERT_TRUE(countries.loadFile(QStringLiteral(T16_CTY_FIXTURE)));
    const QString state = QStringLiteral("4 countries from /x/cty.dat.");
    // Not null but never loaded: the dialog has to treat it like no file at all, with its own
    // state in the question.
    CountryFile none;
    struct Row
    {
        const char* name;
        const CountryFile* file;
        QString state;
        QStringList before;
        QString typed;
        bool keep;
        QString asked; // empty: no question
        bool accepted;
    };
    // In the first row "q1" matches a main prefix in small letters. In the last, "atlantis" equals
    // the earlier "Atlantis" but for its case, and a country that was already wanted is not asked
    // about again. One unknown country and two give different wording, and the state loses its
    // full stop inside the brackets.
    const Row rows[] = {
        {"known by name and main prefix",
         &countries,
         state,
         {},
         "Kingdom of Q9\nq1",
         false,
         {},
         true},
        {"unknown, kept",
         &countries,
         state,
         {},
         "Atlantis",
         true,
         "\"Atlantis\" is not in the country file (4 countries from /x/cty.dat): no country there "
         "has that name or main prefix, so it raises no alert.\n\nKeep it, or change it?",
         true},
        {"unknown, changed",
         &countries,
         state,
         {},
         "Kingdom of Q9\nAtlantis\nLemuria",
         false,
         "\"Atlantis\", \"Lemuria\" are not in the country file (4 countries from /x/cty.dat): no "
         "country there has those names or main prefixes, so they raise no alert.\n\nKeep them, "
         "or change them?",
         false},
        {"no country file",
         nullptr,
         "No country file found.",
         {},
         "Atlantis",
         true,
         "No country file is read (No country file found), so no spot has a country, and "
         "\"Atlantis\" raises no alert.\n\nKeep it, or change it?",
         true},
        {"an empty one",
         &none,
         "/x/cty.dat holds no countries.",
         {},
         "Q9",
         true,
         "No country file is read (/x/cty.dat holds no countries), so no spot has a country, and "
         "\"Q9\" raises no alert.\n\nKeep it, or change it?",
         true},
        {"kept before", &countries, state, {"Atlantis"}, "atlantis", false, {}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QStringList asked;
        // The hook answers in the operator's place with the row's keep and notes the text. A
        // second question would make the list longer than expected and fail.
        TestHook hook(&AlertsDialog::SetTestHook, [&](const QString& text) {
            asked << text;
            return r.keep;
        });
        AlertsDialog dialog;
        dialog.setSettings({{}, r.before, true, true});
        dialog.setCountries(r.file, r.state);
        dialog.show();
        dialog.countriesEdit->setPlainText(r.typed);
        dialog.callsEdit->setFocus();
        dialog.accept();
        EXPECT_EQ(asked, r.asked.isEmpty() ? QStringList() : QStringList{r.asked});
        EXPECT_EQ(dialog.result() == QDialog::Accepted, r.accepted);
        if (r.accepted) {
            EXPECT_EQ(dialog.settings().countries, splitCountries(r.typed));
        } else {
            // Back in the list, the first unknown one selected.
            EXPECT_EQ(dialog.countriesEdit->textCursor().selectedText(), "Atlantis");
        }
    }
}

TEST(AlertsDialog, theCountryFilesStateIsShownAndRead)
{
    AlertsDialog dialog;
    dialog.setCountries(nullptr, QStringLiteral("No country file found."));
    EXPECT_EQ(dialog.countryStateLabel->text(), "Country file: No country file found.");
    // The fixed hint is followed by the label's own text, so a screen reader user hears the state
    // without leaving the field.
    EXPECT_EQ(accessibleText(dialog.countriesEdit, QAccessible::Description),
              "One a line: a name or main prefix from the country file. Country file: No country "
              "file found.");
}

} // namespace
