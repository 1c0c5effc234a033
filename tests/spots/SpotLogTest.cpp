// SPDX-License-Identifier: GPL-3.0-or-later
// The spot log on disk: appended, never rewritten, and whole lines only
// even after a crash in the middle of one.
#include "SpotLog.h"
#include "Fifo.h"
#include "Spot.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>

namespace {

// Drives a SpotLog against files in a temporary folder and compares the bytes on disk after open()
// and append(). Each test first prepares the place (nothing there, an earlier log, a half line, a
// plain file where the folder should be, a FIFO or a device), then opens the log and appends spots
// with a fixed time, so that whole lines can be compared. append() needs an open that succeeded,
// and a failed open or write leaves its reason in errorString().
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QFile makes no folders, so the caller has to make the parent first. A failed ASSERT leaves only
// this helper, and the calling test goes on.
void writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class SpotLogFile : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // The logs folder does not exist at first, so open() has to make it.
    QString path() const { return dir.filePath(QStringLiteral("logs/spots.csv")); }
    // Dereferenced without a check: the line has to be one the reader takes.
    Spot spot(const char* line) { return *SpotReader::read(line); }

    QTemporaryDir dir;
    // Fills the first column as 2026-12-23T17:05:09Z. The time in the DX line, such as 1234Z, is
    // not logged.
    const QDateTime at{QDate(2026, 12, 23), QTime(17, 5, 9), Qt::UTC};
};

TEST_F(SpotLogFile, newFileGetsHeaderThenOneLinePerSpot)
{
    SpotLog log;
    ASSERT_TRUE(log.open(path())) << log.errorString().toStdString();
    ASSERT_TRUE(log.append(spot("DX de Q1ABC: 14025.0 Q9XYZ CQ up 2 1234Z"), "Kingdom of Q9", at));
    ASSERT_TRUE(log.append(spot("DX de Q1ABC: 7074.0 Q9XYA FT8 1235Z"), "", at.addSecs(60)));
    EXPECT_EQ(contents(path()),
              "received_utc,spotter,frequency_khz,dx_call,comment,band,mode,country\n"
              "2026-12-23T17:05:09Z,Q1ABC,14025.0,Q9XYZ,CQ up 2,20m,CW,Kingdom of Q9\n"
              "2026-12-23T17:06:09Z,Q1ABC,7074.0,Q9XYA,FT8,40m,FT8,\n");
}

TEST_F(SpotLogFile, existingLinesStayAndNoSecondHeader)
{
    {
        // The inner scope ends this log, so the next one finds the file as a later run would.
        SpotLog log;
        ASSERT_TRUE(log.open(path()));
        ASSERT_TRUE(log.append(spot("DX de Q1ABC: 14025.0 Q9XYZ one"), "", at));
    }
    const QByteArray before = contents(path());
    SpotLog log;
    ASSERT_TRUE(log.open(path()));
    ASSERT_TRUE(log.append(spot("DX de Q1ABC: 14025.0 Q9XYZ two"), "", at));
    const QByteArray after = contents(path());
    EXPECT_TRUE(after.startsWith(before));
    EXPECT_EQ(after.count("received_utc"), 1);
    EXPECT_TRUE(after.endsWith(",two,20m,CW,\n"));
}

TEST_F(SpotLogFile, lineCutOffByACrashIsEndedBeforeTheNextOne)
{
    QDir().mkpath(dir.filePath(QStringLiteral("logs")));
    // The header here has only two columns and stays so: a file that already holds something gets
    // no new one.
    writeRaw(path(), "received_utc,spotter\n2026-12-23T17:00:00Z,Q1A");
    SpotLog log;
    ASSERT_TRUE(log.open(path()));
    ASSERT_TRUE(log.append(spot("DX de Q1ABC: 14025.0 Q9XYZ next"), "", at));
    EXPECT_EQ(contents(path()), "received_utc,spotter\n2026-12-23T17:00:00Z,Q1A\n"
                                "2026-12-23T17:05:09Z,Q1ABC,14025.0,Q9XYZ,next,20m,CW,\n");
}

TEST_F(SpotLogFile, fieldsWithCommasAndQuotesAreQuoted)
{
    EXPECT_EQ(SpotLog::csvLine({"a", "b,c", "say \"hi\"", "two\nlines"}),
              "a,\"b,c\",\"say \"\"hi\"\"\",\"two\nlines\"\n");
    // 0xE9 in Latin-1 is U+00E9, which UTF-8 writes as the two bytes C3 A9.
    EXPECT_EQ(SpotLog::csvLine({QString::fromLatin1("\xe9")}), "\xc3\xa9\n");
}

TEST_F(SpotLogFile, folderThatCannotBeMadeIsReported)
{
    writeRaw(dir.filePath(QStringLiteral("logs")), "a file where the folder should be");
    SpotLog log;
    EXPECT_FALSE(log.open(path()));
    EXPECT_FALSE(log.errorString().isEmpty());
    EXPECT_FALSE(log.append(spot("DX de Q1ABC: 14025.0 Q9XYZ x"), "", at));
}

// A file size limit stands in for a full disk: the kernel takes part of the
// line and refuses the rest. The next line still starts on a line of its own.
// A log path that is no regular file is not opened: a FIFO would keep the
// open waiting for a reader, a device would take the lines elsewhere.
TEST_F(SpotLogFile, aFifoOrADeviceInItsPlaceIsRefusedWithoutWaiting)
{
    const QString fifoPath = dir.filePath(QStringLiteral("fifo.csv"));
    Fifo fifo(fifoPath);
    ASSERT_TRUE(fifo.made());
    SpotLog log;
    EXPECT_FALSE(log.open(fifoPath));
    // released() turns true once the Fifo has lived 10 seconds and opened its own peer, so false
    // means that open() came back sooner.
    EXPECT_FALSE(fifo.released()) << "the open waited for a reader";
    EXPECT_FALSE(log.isOpen());
    EXPECT_EQ(log.errorString(), "it is not a regular file");

    const QString devicePath = dir.filePath(QStringLiteral("null.csv"));
    if (const std::string why = makeCharDevice(devicePath, 1, 3); !why.empty())
        GTEST_SKIP() << why;
    EXPECT_FALSE(log.open(devicePath));
    EXPECT_EQ(log.errorString(), "it is not a regular file");
}

TEST_F(SpotLogFile, lineCutByAFullDiskIsEndedBeforeTheNextOne)
{
    SpotLog log;
    ASSERT_TRUE(log.open(path()));
    const qint64 headerSize = qint64(std::strlen(SpotLog::header()));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ ends the process by default. Ignored, it lets the write past the limit fail with an
    // error that append() can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Room for ten bytes after the header, and "2026-12-23" has exactly ten, so the cut falls
    // behind the date.
    small.rlim_cur = rlim_t(headerSize + 10);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Only stored here: the limit holds for the whole process and is lifted before anything is
    // checked.
    const bool cutAppend = log.append(spot("DX de Q1ABC: 14025.0 Q9XYZ cut"), "", at);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(cutAppend);
    EXPECT_FALSE(log.errorString().isEmpty());
    // The same log goes on without a new open(), so append() itself has to end the cut line.
    ASSERT_TRUE(log.append(spot("DX de Q1ABC: 14025.0 Q9XYZ whole"), "", at));
    const QList<QByteArray> lines = contents(path()).split('\n');
    ASSERT_EQ(lines.size(), 4); // header, cut line, whole line, nothing after the last break
    EXPECT_EQ(lines[1], "2026-12-23");
    EXPECT_EQ(lines[2], "2026-12-23T17:05:09Z,Q1ABC,14025.0,Q9XYZ,whole,20m,CW,");
}

} // namespace
