// The dialogs of the Spots menu hand back what the operator ticked and typed.
#include "SpotDialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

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
    dialog.callsEdit->setPlainText(QStringLiteral("q9xyz, Q9*\n*/P;;  Q?ABC"));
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

} // namespace
