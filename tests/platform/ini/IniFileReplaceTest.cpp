// SPDX-License-Identifier: GPL-3.0-or-later
// How a write puts the new settings file in place: never half a file, never
// over a FIFO or a device, links and modes kept, leftovers of killed writes
// removed.
#include "IniFile.h"
#include "IniWriteError.h"
#include "SmallFileSystem.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const failure = "Unable to write to Tarvik16.ini";

QStringList folderEntries(const QString& path)
{
    return QDir(path).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

mode_t modeOf(const QString& path)
{
    struct stat st
    {
    };
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode;
}

// A settings file of the operator's own: comments, an extra section and the
// program's entries, some six kilobytes of it.
QByteArray operatorsFile()
{
    QByteArray bytes = "; Tarvik 16 at the club station\n[Communications]\nBaud=1200\nPort=2\n";
    for (int i = 0; i < 60; ++i)
        bytes += "; log line " + QByteArray::number(i) + ": " + QByteArray(80, '-') + '\n';
    bytes += "[Screen]\nHeight=400\nWidth=600\n\n[User Options]\nUser Trigger String=DL1ABC\n";
    return bytes;
}

class IniFileReplaceTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path() const { return dir.filePath("Tarvik16.ini"); }

    QTemporaryDir dir;
};

// System calls that fail at a chosen step; the others go to the system.
class FailingCalls : public IniFileCalls
{
public:
    // write: lets `writeLimit` bytes through in all, in pieces of at most
    // `piece`, then fails with `writeError` (0: never fails).
    std::size_t writeLimit = std::size_t(-1);
    std::size_t piece = std::size_t(-1);
    int writeErrno = 0;
    int fsyncErrno = 0;
    int renameErrno = 0;
    int renames = 0;
    int fsyncs = 0;

    ssize_t write(int fd, const char* data, std::size_t size) override
    {
        if (writeErrno && m_written >= writeLimit) {
            errno = writeErrno;
            return -1;
        }
        std::size_t n = std::min(size, piece);
        if (writeErrno)
            n = std::min(n, writeLimit - m_written);
        const ssize_t done = IniFileCalls::write(fd, data, n);
        if (done > 0)
            m_written += std::size_t(done);
        return done;
    }
    int fsync(int fd) override
    {
        ++fsyncs;
        if (fsyncErrno) {
            errno = fsyncErrno;
            return -1;
        }
        return IniFileCalls::fsync(fd);
    }
    int rename(const char* from, const char* to) override
    {
        ++renames;
        if (renameErrno) {
            errno = renameErrno;
            return -1;
        }
        return IniFileCalls::rename(from, to);
    }

private:
    std::size_t m_written = 0;
};

struct FailingStep
{
    const char* name;
    std::function<void(FailingCalls&)> arrange;
    // How the failed write's reason ends: the system's word for the error.
    const char* reasonEnd;
};

std::ostream& operator<<(std::ostream& os, const FailingStep& step)
{
    return os << step.name;
}

class FailedReplaceTest : public IniFileReplaceTest,
                          public ::testing::WithParamInterface<FailingStep>
{
};

const FailingStep failingSteps[] = {
    {"diskFullAtTheFirstByte",
     [](FailingCalls& c) {
         c.writeLimit = 0;
         c.writeErrno = ENOSPC;
     },
     "No space left on device"},
    {"diskFullHalfWay",
     [](FailingCalls& c) {
         c.writeLimit = 3000;
         c.writeErrno = ENOSPC;
     },
     "No space left on device"},
    {"diskFullAfterShortWrites",
     [](FailingCalls& c) {
         c.piece = 7;
         c.writeLimit = 5000;
         c.writeErrno = ENOSPC;
     },
     "No space left on device"},
    {"quotaAtTheLastByte",
     [](FailingCalls& c) {
         c.writeLimit = std::size_t(operatorsFile().size()) - 1;
         c.writeErrno = EDQUOT;
     },
     "Disk quota exceeded"},
    {"flushToDiskFails", [](FailingCalls& c) { c.fsyncErrno = EIO; }, "Input/output error"},
    {"renameFails", [](FailingCalls& c) { c.renameErrno = EXDEV; }, "Invalid cross-device link"},
};

TEST_P(FailedReplaceTest, leavesTheOldFileByteForByteAndNothingBeside)
{
    putFile(path(), operatorsFile());
    FailingCalls calls;
    GetParam().arrange(calls);
    TIniFile f(path(), "Tarvik16.ini", &calls);

    EXPECT_EQ(writeError([&] { f.WriteInteger("Communications", "Baud", 9600); }), failure);
    EXPECT_EQ(fileBytes(path()), operatorsFile());
    EXPECT_EQ(folderEntries(dir.path()), QStringList{"Tarvik16.ini"});
    const std::optional<std::string> reason = writeReason(
        [&] { f.Update([](TIniFile& held) { held.WriteInteger("Screen", "Top", 1); }); });
    ASSERT_TRUE(reason);
    EXPECT_TRUE(QString::fromStdString(*reason).endsWith(QLatin1String(GetParam().reasonEnd)))
        << *reason;
    EXPECT_TRUE(QString::fromStdString(*reason).contains(dir.path())) << *reason;
    EXPECT_EQ(fileBytes(path()), operatorsFile());
    EXPECT_EQ(folderEntries(dir.path()), QStringList{"Tarvik16.ini"});

    // With the system's own calls the same write goes through.
    TIniFile(path(), "Tarvik16.ini").WriteInteger("Communications", "Baud", 9600);
    EXPECT_EQ(fileBytes(path()), QByteArray(operatorsFile()).replace("Baud=1200", "Baud=9600"));
}

INSTANTIATE_TEST_SUITE_P(Table, FailedReplaceTest, ::testing::ValuesIn(failingSteps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniFileReplaceTest, shortWritesAreCarriedOnToTheEnd)
{
    putFile(path(), operatorsFile());
    FailingCalls calls;
    calls.piece = 5;
    TIniFile(path(), "Tarvik16.ini", &calls)
        .WriteString("User Options", "User Trigger String", "X");
    EXPECT_EQ(
        fileBytes(path()),
        QByteArray(operatorsFile()).replace("User Trigger String=DL1ABC", "User Trigger String=X"));
}

// A disk that is really full: a few kilobytes of tmpfs with no byte left.
TEST_F(IniFileReplaceTest, fullDiskLeavesTheOldFileByteForByte)
{
    SmallFileSystem disk(16);
    if (!disk.isMounted())
        GTEST_SKIP() << "no right to mount a small file system here";
    const QString file = disk.filePath("Tarvik16.ini");
    putFile(file, operatorsFile());
    disk.fill();

    TIniFile f(file, "Tarvik16.ini");
    EXPECT_EQ(writeError([&] { f.WriteInteger("Communications", "Baud", 9600); }), failure);
    EXPECT_EQ(writeReason([&] { f.WriteInteger("Communications", "Baud", 9600); }),
              "The settings cannot be written in " + disk.path().toStdString() +
                  ": No space left on device");
    EXPECT_EQ(fileBytes(file), operatorsFile());
    EXPECT_EQ(folderEntries(disk.path()), (QStringList{"Tarvik16.ini", "filler"}));

    disk.free();
    f.WriteInteger("Communications", "Baud", 9600);
    EXPECT_EQ(fileBytes(file), QByteArray(operatorsFile()).replace("Baud=1200", "Baud=9600"));
}

// Things that are not a regular file, each made by the test in its folder.
struct SpecialFile
{
    const char* name;
    // Makes it at the path; false when this machine does not let the test.
    std::function<bool(const QString&)> make;
    // What the failed write's reason says the thing is.
    const char* reason;
};

std::ostream& operator<<(std::ostream& os, const SpecialFile& special)
{
    return os << special.name;
}

bool makeFifo(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
}

// A character device of the test's own, with the numbers of the null device.
bool makeDeviceNode(const QString& path)
{
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

bool makeSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || std::size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::copy(name.begin(), name.end(), address.sun_path);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// A link at path to a thing that make() puts beside it under the name given.
bool linkTo(const QString& path, const char* name, const std::function<bool(const QString&)>& make)
{
    const QString target = QFileInfo(path).absolutePath() + QLatin1Char('/') + QLatin1String(name);
    return make(target) && QFile::link(target, path);
}

const SpecialFile specialFiles[] = {
    {"fifo", makeFifo, "/Tarvik16.ini is a named pipe (FIFO), not a settings file"},
    {"deviceNode", makeDeviceNode, "/Tarvik16.ini is a device, not a settings file"},
    {"socket", makeSocket, "/Tarvik16.ini is a socket, not a settings file"},
    {"linkToFifo", [](const QString& p) { return linkTo(p, "fifo", makeFifo); },
     "/fifo is a named pipe (FIFO), not a settings file"},
    {"linkToDeviceNode", [](const QString& p) { return linkTo(p, "null", makeDeviceNode); },
     "/null is a device, not a settings file"},
    {"linkToLinkToFifo",
     [](const QString& p) {
         return linkTo(p, "middle", [](const QString& t) { return linkTo(t, "fifo", makeFifo); });
     },
     "/fifo is a named pipe (FIFO), not a settings file"},
    {"linkLoop",
     [](const QString& p) {
         const QString other = QFileInfo(p).absolutePath() + QStringLiteral("/other");
         return QFile::link(p, other) && QFile::link(other, p);
     },
     "/Tarvik16.ini is a symbolic link that leads round in a loop"},
};

class SpecialFileTest : public IniFileReplaceTest, public ::testing::WithParamInterface<SpecialFile>
{
};

TEST_P(SpecialFileTest, isReadAsMissingAndNeverWritten)
{
    if (!GetParam().make(path()))
        GTEST_SKIP() << "this machine does not let the test make a " << GetParam().name;
    const QStringList entries = folderEntries(dir.path());
    QMap<QString, QPair<mode_t, QString>> before;
    for (const QString& name : entries)
        before[name] = {modeOf(dir.filePath(name)), QFileInfo(dir.filePath(name)).symLinkTarget()};

    TIniFile f(path(), "Tarvik16.ini");
    // Reading neither blocks on a FIFO nor reads a device.
    EXPECT_EQ(f.ReadInteger("Communications", "Baud", 9600), 9600);
    EXPECT_EQ(writeError([&] { f.WriteInteger("Communications", "Baud", 1200); }), failure);
    // The reason names the thing, after its links.
    EXPECT_EQ(writeReason([&] { f.WriteInteger("Communications", "Baud", 1200); }),
              dir.path().toStdString() + GetParam().reason);
    EXPECT_EQ(writeReason([&] {
                  f.Update(
                      [](TIniFile& held) { held.WriteInteger("Communications", "Baud", 1200); });
              }),
              dir.path().toStdString() + GetParam().reason);

    // Every entry is still what it was: no new file, no node replaced, every
    // link still leads where it did.
    EXPECT_EQ(folderEntries(dir.path()), entries);
    for (const QString& name : entries) {
        EXPECT_EQ(modeOf(dir.filePath(name)), before[name].first) << name.toStdString();
        EXPECT_EQ(QFileInfo(dir.filePath(name)).symLinkTarget(), before[name].second)
            << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SpecialFileTest, ::testing::ValuesIn(specialFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniFileReplaceTest, linkToARegularFileKeepsTheLinkAndTheTargetsMode)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("kept"));
    const QString target = dir.filePath("kept/station.ini");
    putFile(target, operatorsFile());
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    // A relative link, through a second one.
    ASSERT_TRUE(QFile::link("kept/station.ini", dir.filePath("middle.ini")));
    ASSERT_TRUE(QFile::link("middle.ini", path()));

    TIniFile f(path(), "Tarvik16.ini");
    f.WriteInteger("Communications", "Baud", 9600);
    f.WriteInteger("Screen", "Top", -4);

    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    EXPECT_TRUE(QFileInfo(dir.filePath("middle.ini")).isSymLink());
    EXPECT_EQ(QFileInfo(path()).symLinkTarget(), dir.filePath("middle.ini"));
    QByteArray expected = operatorsFile().replace("Baud=1200", "Baud=9600");
    expected.replace("Width=600\n", "Width=600\nTop=-4\n");
    EXPECT_EQ(fileBytes(target), expected);
    EXPECT_EQ(modeOf(target) & 07777, mode_t(0640));
    EXPECT_EQ(folderEntries(dir.filePath("kept")), QStringList{"station.ini"});
    EXPECT_EQ(f.ReadInteger("Screen", "Top", 50), -4);
}

TEST_F(IniFileReplaceTest, linkToAMissingFileCreatesItAndKeepsTheLink)
{
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere.ini"), path()));
    TIniFile(path(), "Tarvik16.ini").WriteInteger("Communications", "Baud", 9600);
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    EXPECT_EQ(fileBytes(dir.filePath("elsewhere.ini")), "[Communications]\nBaud=9600\n");
}

TEST_F(IniFileReplaceTest, modeOfTheFileIsKeptAndANewFileGetsTheUsualOne)
{
    putFile(path(), operatorsFile());
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0600), 0);
    TIniFile(path(), "Tarvik16.ini").WriteInteger("Communications", "Baud", 9600);
    EXPECT_EQ(modeOf(path()) & 07777, mode_t(0600));

    const mode_t oldMask = ::umask(022);
    const QString fresh = dir.filePath("fresh.ini");
    TIniFile(fresh, "fresh.ini").WriteInteger("Communications", "Baud", 9600);
    ::umask(oldMask);
    EXPECT_EQ(modeOf(fresh) & 07777, mode_t(0644));
}

// The id of a process that has ended.
pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

void putFileModified(const QString& path, const QDateTime& modified)
{
    putFile(path, "[Communications]\nBaud=");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// What a killed write of this program leaves beside the settings file, and
// what only looks like it: the operator's own copies above all.
TEST_F(IniFileReplaceTest, nextWriteRemovesWhatKilledWritesLeftAndNothingElse)
{
    const QDateTime longAgo = QDateTime::currentDateTime().addSecs(-2 * 3600);
    auto put = [&](const QString& name, const QDateTime& modified = {}) {
        putFileModified(dir.filePath(name), modified.isValid() ? modified : longAgo);
    };
    const QString ended = QString::number(endedProcess());
    const QString ours = ".Tarvik16.ini.t16-new-" + ended + "-";
    putFile(path(), operatorsFile());
    put(ours + "Ab12Cd");
    put(ours + "zzzzzz");
    // Kept: the operator's copies, whatever their names; a write that may
    // still be going on (young, or of a process that runs); other owners;
    // a file with a second name; things that are no regular files.
    put("Tarvik16.ini.backup");
    put("Tarvik16.ini.241225");
    put("Tarvik16.ini.Ab12Cd");
    put("Tarvik16.ini.bak");
    put(ours + "Fresh1", QDateTime::currentDateTime());
    put(".Tarvik16.ini.t16-new-1-Ab12Cd");
    put(".Tarvik16.ini.t16-new-" + QString::number(::getppid()) + "-Ab12Cd");
    put(ours + "Ab12C");
    put(ours + "Ab12Cde");
    put(ours + "Ab-2Cd");
    put(".Tarvik16.ini.t16-new-0" + ended + "-Ab12Cd");
    put(".Tarvik16.ini.t16-new--Ab12Cd");
    put(".Other.ini.t16-new-" + ended + "-Ab12Cd");
    put(".tarvik16.ini.t16-new-" + ended + "-Ab12Cd");
    // A file of another owner can only be made by root.
    const bool otherOwner = ::geteuid() == 0;
    if (otherOwner) {
        put("someone");
        ASSERT_EQ(
            ::chown(QFile::encodeName(dir.filePath("someone")).constData(), ::geteuid() + 1, -1), 0);
        ASSERT_TRUE(QFile::rename(dir.filePath("someone"), dir.filePath(ours + "Other1")));
    }
    put("second");
    ASSERT_EQ(::link(QFile::encodeName(dir.filePath("second")).constData(),
                     QFile::encodeName(dir.filePath(ours + "Second")).constData()),
              0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(ours + "Folder"));
    put("linked");
    ASSERT_TRUE(QFile::link(dir.filePath("linked"), dir.filePath(ours + "Link12")));

    QStringList kept = folderEntries(dir.path());
    kept.removeOne(ours + "Ab12Cd");
    kept.removeOne(ours + "zzzzzz");

    TIniFile(path(), "Tarvik16.ini").WriteInteger("Communications", "Baud", 9600);

    EXPECT_EQ(folderEntries(dir.path()), kept);
    EXPECT_EQ(fileBytes(dir.filePath("linked")), "[Communications]\nBaud=");
    if (!otherOwner)
        GTEST_SKIP() << "the file of another owner was not tried: only root can give a file to "
                        "another owner";
}

TEST_F(IniFileReplaceTest, leftoversAreLookedForBesideTheLinkedFile)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("kept"));
    putFile(dir.filePath("kept/station.ini"), operatorsFile());
    ASSERT_TRUE(QFile::link(dir.filePath("kept/station.ini"), path()));
    putFileModified(
        dir.filePath("kept/.station.ini.t16-new-" + QString::number(endedProcess()) + "-Ab12Cd"),
        QDateTime::currentDateTime().addDays(-1));

    TIniFile(path(), "Tarvik16.ini").WriteInteger("Communications", "Baud", 9600);
    EXPECT_EQ(folderEntries(dir.filePath("kept")), QStringList{"station.ini"});
}

// Saving many entries replaces the file once; what the writes did not touch
// keeps its bytes.
TEST_F(IniFileReplaceTest, updateReplacesTheFileOnceForAllItsWrites)
{
    putFile(path(), operatorsFile());
    FailingCalls calls;
    TIniFile f(path(), "Tarvik16.ini", &calls);
    f.Update([](TIniFile& held) {
        for (int i = 0; i < 20; ++i)
            held.WriteInteger("Feature", "Key" + QString::number(i), i);
        held.WriteInteger("Communications", "Baud", 4800);
        // Reads within see the writes.
        EXPECT_EQ(held.ReadInteger("Feature", "Key7", -1), 7);
        EXPECT_EQ(held.ReadInteger("Communications", "Baud", -1), 4800);
        held.Update([](TIniFile& inner) { inner.WriteString("Screen", "Top", "9"); });
    });
    EXPECT_EQ(calls.renames, 1);
    EXPECT_EQ(calls.fsyncs, 1);
    QByteArray expected = QByteArray(operatorsFile())
                              .replace("Baud=1200", "Baud=4800")
                              .replace("Width=600\n", "Width=600\nTop=9\n");
    expected += "\n[Feature]\n";
    for (int i = 0; i < 20; ++i)
        expected += "Key" + QByteArray::number(i) + '=' + QByteArray::number(i) + '\n';
    EXPECT_EQ(fileBytes(path()), expected);
    EXPECT_EQ(folderEntries(dir.path()), QStringList{"Tarvik16.ini"});
    // After the Update, a write goes to the disk at once again.
    f.WriteInteger("Communications", "Baud", 1200);
    EXPECT_EQ(calls.renames, 2);
}

TEST_F(IniFileReplaceTest, updateWhoseWritesThrowLeavesTheFileUntouched)
{
    putFile(path(), operatorsFile());
    FailingCalls calls;
    TIniFile f(path(), "Tarvik16.ini", &calls);
    EXPECT_THROW(f.Update([](TIniFile& held) {
        held.WriteInteger("Communications", "Baud", 4800);
        throw std::runtime_error("a feature failed");
    }),
                 std::runtime_error);
    EXPECT_EQ(calls.renames, 0);
    EXPECT_EQ(fileBytes(path()), operatorsFile());
    EXPECT_EQ(f.ReadInteger("Communications", "Baud", -1), 1200);
}

} // namespace
