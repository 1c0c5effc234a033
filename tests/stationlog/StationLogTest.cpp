// SPDX-License-Identifier: GPL-3.0-or-later
// The station's log file followed as a logger writes it: read at start,
// records added read on from where the last read ended, a file replaced,
// shrunk or changed before that point read whole, and a file that cannot be
// read saying why.
#include "StationLog.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

QByteArray record(const QByteArray& call, const char* band = "20m", const char* extra = "")
{
    return "<CALL:" + QByteArray::number(call.size()) + ">" + call +
           " <BAND:" + QByteArray::number(qstrlen(band)) + ">" + band + " <MODE:2>CW " + extra +
           "<EOR>\n";
}

QByteArray records(int count, const char* prefix = "Q9")
{
    QByteArray text = "Made by a test\n<ADIF_VER:5>3.1.4\n<EOH>\n";
    for (int i = 0; i < count; ++i)
        text += record(prefix + QByteArray::number(1000 + i).replace('0', 'A'));
    return text;
}

void write(const QString& path, const QByteArray& bytes,
           QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile file(path);
    ASSERT_TRUE(file.open(mode));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class StationLogFile : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("station.adi"));
        // Changes are seen by the watcher, not by the slow poll behind it.
        log.setPollInterval(3'600'000);
    }

    // Starts following the file and waits for the first read.
    void open()
    {
        log.setFile(path);
        QTRY_VERIFY(log.isLoaded() && !log.isReading());
    }

    // Waits until the log holds `count` QSOs (the watcher saw the change).
    void waitForQsos(qsizetype count) { QTRY_COMPARE(log.qsoCount(), count); }

    QTemporaryDir dir;
    QString path;
    StationLog log;
};

TEST_F(StationLogFile, readAtStartWithDamagedRecordsCounted)
{
    write(path, records(3) + "<CALL:x>Q1ABC<EOR>\n" + record("Q1ABC", "40m") + "<CALL:5>Q7AB");
    open();
    EXPECT_EQ(log.qsoCount(), 4);
    EXPECT_EQ(log.damagedCount(), 2);
    EXPECT_TRUE(log.errorString().isEmpty());
    EXPECT_EQ(log.neededFor("Q1ABC", Band::B40m, Mode::CW, {}), Needed::Worked);
    EXPECT_EQ(log.neededFor("Q7ABC", Band::B40m, Mode::CW, {}), Needed::Nothing);
}

TEST_F(StationLogFile, recordsAddedAreReadOnWithoutReadingTheFileAgain)
{
    const QByteArray start = records(500);
    write(path, start);
    open();
    EXPECT_TRUE(log.lastReadWhole());
    EXPECT_GE(log.lastReadBytes(), start.size());
    ASSERT_EQ(log.qsoCount(), 500);

    const QByteArray added = record("Q1ABC", "15m") + record("Q1XYZ", "15m", "<QSL_RCVD:1>Y ");
    QSignalSpy changed(&log, &StationLog::neededChanged);
    write(path, added, QIODevice::Append);
    waitForQsos(502);
    EXPECT_FALSE(log.lastReadWhole());
    // The added bytes and the few compared before them, not the file.
    EXPECT_LT(log.lastReadBytes(), added.size() + 4 * StationLog::CheckBytes);
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(log.neededFor("Q1XYZ", Band::B15m, Mode::CW, {}), Needed::WorkedConfirmed);
    EXPECT_EQ(log.damagedCount(), 0);
}

TEST_F(StationLogFile, lastRecordWithoutEorCountsOnceWhenItIsEnded)
{
    write(path, records(2) + "<CALL:5>Q1ABC <BAND:3>20m");
    open();
    EXPECT_EQ(log.qsoCount(), 3);
    EXPECT_EQ(log.neededFor("Q1ABC", Band::B20m, Mode::CW, {}), Needed::Worked);

    write(path, " <QSL_RCVD:1>Y <EOR>\n" + record("Q7XYZ"), QIODevice::Append);
    waitForQsos(4);
    EXPECT_FALSE(log.lastReadWhole());
    EXPECT_EQ(log.neededFor("Q1ABC", Band::B20m, Mode::CW, {}), Needed::WorkedConfirmed);
    EXPECT_EQ(log.damagedCount(), 0);
}

TEST_F(StationLogFile, recordCutOffWhileWrittenIsCountedUntilItIsWhole)
{
    write(path, records(2) + "<CALL:5>Q1A");
    open();
    EXPECT_EQ(log.qsoCount(), 2);
    EXPECT_EQ(log.damagedCount(), 1);
    write(path, "BC <EOR>\n", QIODevice::Append);
    waitForQsos(3);
    EXPECT_EQ(log.damagedCount(), 0);
}

TEST_F(StationLogFile, fileRenamedOverTheOldOneIsReadWholeAndFollowed)
{
    write(path, records(20));
    open();
    ASSERT_EQ(log.neededFor("Q91AAA", Band::B20m, Mode::CW, {}), Needed::Worked);
    // A logger writes the whole log anew and renames it into place.
    const QString fresh = dir.filePath(QStringLiteral("station.adi.new"));
    write(fresh, records(5, "Q1") + record("Q7XYZ"));
    ASSERT_EQ(
        std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()), 0);
    waitForQsos(6);
    EXPECT_TRUE(log.lastReadWhole());
    EXPECT_EQ(log.neededFor("Q91AAA", Band::B20m, Mode::CW, {}), Needed::Nothing)
        << "old QSOs gone";
    EXPECT_EQ(log.neededFor("Q7XYZ", Band::B20m, Mode::CW, {}), Needed::Worked);

    // The new file is watched as the old one was.
    write(path, record("Q7ABC"), QIODevice::Append);
    waitForQsos(7);
    EXPECT_FALSE(log.lastReadWhole());
}

TEST_F(StationLogFile, fileChangedBeforeTheLastRecordOrShrunkIsReadWhole)
{
    const QByteArray start = records(3) + record("Q7XYZ");
    write(path, start);
    open();
    ASSERT_EQ(log.qsoCount(), 4);

    // The last call changed in place, one record added: same file, same
    // start, other bytes before where the last read ended.
    QByteArray changed = start;
    changed.replace("Q7XYZ", "Q7XYW");
    write(path, changed + record("Q1ABC"));
    waitForQsos(5);
    EXPECT_TRUE(log.lastReadWhole());
    EXPECT_EQ(log.neededFor("Q7XYZ", Band::B20m, Mode::CW, {}), Needed::Nothing);
    EXPECT_EQ(log.neededFor("Q7XYW", Band::B20m, Mode::CW, {}), Needed::Worked);

    // Records deleted: shorter than where the last read ended.
    write(path, records(2));
    waitForQsos(2);
    EXPECT_TRUE(log.lastReadWhole());
    EXPECT_EQ(log.neededFor("Q1ABC", Band::B20m, Mode::CW, {}), Needed::Nothing);
}

TEST_F(StationLogFile, missingFileSaysWhyAndIsReadWhenItAppears)
{
    open();
    EXPECT_EQ(log.errorString(),
              QStringLiteral("Cannot read %1: No such file or directory.").arg(path));
    EXPECT_EQ(log.qsoCount(), 0);
    // Nothing read, nothing needed: not every spot a new country.
    log.setCountryLookup([](QByteArrayView) { return QStringLiteral("Kingdom of Q9"); });
    EXPECT_EQ(log.neededFor("Q9XYZ", Band::B20m, Mode::CW, {}), Needed::Nothing);

    write(path, records(1));
    waitForQsos(1);
    EXPECT_TRUE(log.errorString().isEmpty());
    EXPECT_EQ(log.neededFor("Q9XYZ", Band::B15m, Mode::CW, {}), Needed::NewBand);
}

TEST_F(StationLogFile, folderIsNoLog)
{
    path = dir.path();
    open();
    EXPECT_EQ(log.errorString(), QStringLiteral("Cannot read %1: it is a folder.").arg(path));
}

TEST_F(StationLogFile, adxReadWholeAgainWhenItChanges)
{
    path = dir.filePath(QStringLiteral("station.adx"));
    const QByteArray head = "<?xml version=\"1.0\"?>\n<ADX><HEADER></HEADER><RECORDS>\n";
    const QByteArray first = "<RECORD><CALL>Q9XYZ</CALL><BAND>20m</BAND><MODE>CW</MODE></RECORD>\n";
    const QByteArray second =
        "<RECORD><CALL>Q1ABC</CALL><BAND>40m</BAND><MODE>SSB</MODE></RECORD>\n";
    write(path, head + first + "</RECORDS></ADX>\n");
    open();
    EXPECT_EQ(log.qsoCount(), 1);
    write(path, head + first + second + "</RECORDS></ADX>\n");
    waitForQsos(2);
    EXPECT_TRUE(log.lastReadWhole());
    EXPECT_EQ(log.neededFor("Q1ABC", Band::B40m, Mode::SSB, {}), Needed::Worked);
}

TEST_F(StationLogFile, anotherFileChosenWhileOneIsReadGivesOnlyTheOther)
{
    const QString other = dir.filePath(QStringLiteral("other.adi"));
    write(path, records(5000));
    write(other, records(3, "Q1"));
    log.setFile(path);
    log.setFile(other);
    QTRY_VERIFY(log.isLoaded() && !log.isReading());
    EXPECT_EQ(log.qsoCount(), 3);
    write(other, record("Q7XYZ"), QIODevice::Append);
    waitForQsos(4);
    EXPECT_FALSE(log.lastReadWhole());
    EXPECT_EQ(log.neededFor("Q91AAA", Band::B20m, Mode::CW, {}), Needed::Nothing);
    EXPECT_EQ(log.file(), other);
}

TEST_F(StationLogFile, noFileNothingNeeded)
{
    write(path, records(1));
    open();
    ASSERT_EQ(log.neededFor("Q91AAA", Band::B20m, Mode::CW, {}), Needed::Worked);
    log.setFile({});
    EXPECT_EQ(log.qsoCount(), 0);
    EXPECT_EQ(log.neededFor("Q91AAA", Band::B20m, Mode::CW, {}), Needed::Nothing);
}

} // namespace
