// SPDX-License-Identifier: GPL-3.0-or-later
// The Station Log dialog says what was read from the file and why a file
// cannot be read, and the file chosen is kept in the settings file only when
// the operator chose another.
#include "IniFile.h"
#include "StationLogFeature.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds `count` ADIF records without a header; a count of 0 gives an empty array. Each has a
// call, band and mode but no QSL field, so a lookup of one of its calls on 20m CW finds it worked
// and not confirmed.
QByteArray records(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        // Distinct for each i, as only the digit 0 is exchanged for a letter: 0 gives Q9AZ, 10
        // gives Q91AZ, 205 gives Q92A5Z. The length varies with the digits, so the CALL tag takes
        // it from the finished call.
        const QByteArray call = "Q9" + QByteArray::number(i).replace('0', 'A') + "Z";
        text += "<CALL:" + QByteArray::number(call.size()) + ">" + call +
                "<BAND:3>20m<MODE:2>CW<EOR>\n";
    }
    return text;
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole content, since WriteOnly alone truncates. The bytes are on file when this
// returns, because the local QFile closes there. A failed ASSERT leaves only this helper, not the
// test that called it.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// QTRY_VERIFY keeps the event loop running while it checks, so a read that reports back through
// the loop can finish.
void waitForRead(const StationLog& log)
{
    QTRY_VERIFY(log.isLoaded() && !log.isReading());
}

// Runs `answer` on the next modal dialog once it is shown.
void whenModal(std::function<void(QDialog&)> answer)
{
    // Must be armed before the call that opens the dialog: that call blocks, and the timer ticks
    // inside the dialog's own event loop. Having no parent, the timer deletes itself once it has
    // answered.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            // Stopped before the answer runs, because deleteLater() only takes effect back in the
            // event loop and a second tick would answer twice.
            poll->stop();
            poll->deleteLater();
            answer(*dialog);
        }
    });
    poll->start();
}

// Gives each test its own temporary folder, removed with the fixture. file() only builds a path in
// it and creates nothing, so a test can also name a file that is missing.
class StationLogDialogTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
};

TEST_F(StationLogDialogTest, showsWhatWasReadAndWhyAFileCannotBe)
{
    StationLog log;
    // 1234 good records, then two whose CALL length is not a number: the count needs its thousands
    // separator and the damaged ones the plural.
    QString damaged =
        QString::fromLatin1(records(1234) + "<CALL:x>Q1ABC<EOR>\n<CALL:y>Q1ABD<EOR>\n");
    write(file("a.adi"), damaged.toLatin1());
    // The second record has a band but no call, which makes it the one damaged record of the
    // singular text.
    write(file("one.adi"), records(1) + "<BAND:3>20m<EOR>");
    struct Row
    {
        QString path;
        QString shown;
    };
    const Row rows[] = {
        {file("a.adi"), QStringLiteral("1,234 QSOs read; 2 damaged records skipped")},
        {file("one.adi"), QStringLiteral("1 QSO read; 1 damaged record skipped")},
        {file("missing.adi"),
         QStringLiteral("Cannot read %1: No such file or directory.").arg(file("missing.adi"))},
        {QString(), QStringLiteral("No station log chosen: no spot is marked as needed.")},
    };
    for (const Row& row : rows) {
        // One log serves all rows, so each dialog is built only after its row's file has been
        // read.
        log.setFile(row.path);
        waitForRead(log);
        StationLogDialog dialog(log);
        EXPECT_EQ(dialog.fileEdit->text(), row.path);
        EXPECT_EQ(dialog.stateLabel->text(), row.shown);
        // The screen reader hears it on the file's box.
        EXPECT_TRUE(dialog.fileEdit->accessibleDescription().startsWith(row.shown))
            << dialog.fileEdit->accessibleDescription().toStdString();
    }
}

TEST_F(StationLogDialogTest, saysWhatOkDoesAndWhatNeedsTheCountryFile)
{
    write(file("a.adi"), records(3));
    StationLog log;
    log.setFile(file("a.adi"));
    waitForRead(log);
    StationLogDialog dialog(log);
    // isVisible() is false for any child of a window not shown, so the label can only be checked
    // after show().
    dialog.show();
    EXPECT_TRUE(dialog.countryLabel->isVisible());
    EXPECT_EQ(dialog.countryLabel->text(),
              "No country file: only calls worked before are marked. New countries, bands and "
              "modes need the country file (Spots, Radio and Country).");
    EXPECT_TRUE(dialog.fileEdit->accessibleDescription().endsWith(dialog.countryLabel->text()));

    // b.adi is never created: the state text follows what is typed, without a read. The two
    // trailing spaces must be gone from file().
    dialog.fileEdit->setText(file("b.adi") + "  ");
    EXPECT_EQ(dialog.stateLabel->text(), "OK reads this file.");
    EXPECT_EQ(dialog.file(), file("b.adi"));
    dialog.fileEdit->clear();
    EXPECT_EQ(dialog.stateLabel->text(), "OK: no station log, no spot marked as needed.");

    log.setCountryLookup([](QByteArrayView) { return QStringLiteral("Kingdom of Q9"); });
    StationLogDialog withCountries(log);
    // Shown first, or the hidden label below would prove nothing.
    withCountries.show();
    EXPECT_FALSE(withCountries.countryLabel->isVisible());
    EXPECT_EQ(withCountries.stateLabel->text(), "3 QSOs read");

    // Every item has a letter of its own; the file box has its name.
    EXPECT_EQ(dialog.browseButton->text(), "&Browse...");
    EXPECT_EQ(dialog.fileEdit->accessibleName(), "Station log file");
    const auto* label = dialog.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->buddy(), dialog.fileEdit);
}

TEST_F(StationLogDialogTest, browseOffersTheProgramsOwnFileDialog)
{
    write(file("a.adi"), records(1));
    StationLog log;
    StationLogDialog dialog(log);
    bool nonNative = false;
    QStringList filters;
    whenModal([&](QDialog& box) {
        auto* files = qobject_cast<QFileDialog*>(&box);
        ASSERT_NE(files, nullptr);
        nonNative = files->testOption(QFileDialog::DontUseNativeDialog);
        filters = files->nameFilters();
        files->selectFile(file("a.adi"));
        box.accept();
    });
    // click() returns only when the file dialog has closed, so the values captured by the answer
    // are filled in by then.
    dialog.browseButton->click();
    EXPECT_TRUE(nonNative);
    EXPECT_TRUE(filters.first().contains("*.adi") && filters.first().contains("*.adx"));
    EXPECT_EQ(dialog.file(), file("a.adi"));
}

TEST_F(StationLogDialogTest, fileKeptInTheSettingsOnlyWhenChosen)
{
    write(file("a.adi"), records(2));
    const QString ini = file("Tarvik16.ini");
    // The [Other] section is there to show that saving leaves the rest of the file byte for byte
    // as it was.
    write(ini, "[Station Log]\nFile=" + QFile::encodeName(file("a.adi")) + "\n[Other]\nKey=1\n");
    const QByteArray before = fileBytes(ini);

    QWidget window;
    StationLogFeature feature(&window);
    ASSERT_EQ(feature.commands().size(), 1);
    EXPECT_EQ(feature.commands().first().action->text(), "Stat&ion Log...");
    TIniFile settings(ini);
    feature.load(settings);
    waitForRead(feature.log());
    EXPECT_EQ(feature.log().qsoCount(), 2);
    // load() alone does not count as a choice, so this save must leave the file unchanged.
    settings.Update([&feature](TIniFile& f) { feature.save(f); });
    EXPECT_EQ(fileBytes(ini), before) << "nothing chosen, nothing written";

    // Cancel keeps the file; OK takes the one typed.
    write(file("b.adi"), records(5));
    whenModal([&](QDialog& box) {
        box.findChild<QLineEdit*>()->setText(file("b.adi"));
        box.reject();
    });
    feature.commands().first().run();
    EXPECT_EQ(feature.log().file(), file("a.adi"));

    QSignalSpy needed(&feature, &StationLogFeature::neededChanged);
    whenModal([&](QDialog& box) {
        box.findChild<QLineEdit*>()->setText(file("b.adi"));
        box.accept();
    });
    // run() returns once the dialog is accepted. The new path is in place at once, while its QSOs
    // need the wait that follows.
    feature.commands().first().run();
    EXPECT_EQ(feature.log().file(), file("b.adi"));
    waitForRead(feature.log());
    EXPECT_EQ(feature.log().qsoCount(), 5);
    EXPECT_GE(needed.count(), 1);
    const auto lookup = feature.neededLookup();
    EXPECT_EQ(lookup("Q9AZ", Band::B20m, Mode::CW, {}), Needed::Worked);

    settings.Update([&feature](TIniFile& f) { feature.save(f); });
    EXPECT_EQ(fileBytes(ini),
              "[Station Log]\nFile=" + QFile::encodeName(file("b.adi")) + "\n[Other]\nKey=1\n");
}

TEST(StationLogFeatureLookup, answersNothingOnceTheFeatureIsGone)
{
    // Declared outside the block so that it outlives the feature it came from.
    StationLogFeature::NeededLookup lookup;
    {
        QTemporaryDir dir;
        write(dir.filePath("a.adi"), records(1));
        StationLogFeature feature(nullptr);
        feature.setFile(dir.filePath("a.adi"));
        waitForRead(feature.log());
        lookup = feature.neededLookup();
        // Shows that the lookup works while the feature lives, so the Nothing after the block
        // comes from the feature's end and not from an unread log.
        EXPECT_EQ(lookup("Q9AZ", Band::B20m, Mode::CW, {}), Needed::Worked);
    }
    EXPECT_EQ(lookup("Q9AZ", Band::B20m, Mode::CW, {}), Needed::Nothing);
}

} // namespace
