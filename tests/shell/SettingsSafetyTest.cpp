// SPDX-License-Identifier: GPL-3.0-or-later
// The close-time save when the disk is full or the settings path is not a
// regular file, and a start from absurd window sizes.
#include "MainWindowFixture.h"

#include "ComPort.h"
#include "MessageBox.h"
#include "SmallFileSystem.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <functional>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// The operator's file: the program's entries, comments and a section of
// another program's, some six kilobytes.
QByteArray operatorsFile()
{
    // The contents are the same on each call, so the test compares the disk with a fresh call
    // instead of keeping a copy.
    QByteArray bytes = "[Communications]\nBaud=1200\nPort=3\nParity=2\n";
    // Each line is 27 characters of text, one or two digits, 70 dots and a newline, so 99 or 100
    // bytes and 5990 in all. Number 59 is the last one, which the test looks for after the second
    // save.
    for (int i = 0; i < 60; ++i)
        bytes += "; QSL card sent to station " + QByteArray::number(i) + QByteArray(70, '.') + '\n';
    bytes += "[Screen]\nHeight=500\nWidth=700\nTop=40\nLeft=30\n\n[Logbook]\nPath=/home/op/log\n"
             "\n[User Options]\nUser Trigger String=DL1ABC de\n";
    return bytes;
}

using SettingsSafety = MainWindowTest;

// Drives one window through a save that fails for want of space and then one that succeeds. The
// first must leave the window open and the old bytes in place, the second must merge the new size
// into the operator's file.
TEST_F(SettingsSafety, fullDiskAtExitKeepsTheOldFileAndShowsTheErrorBox)
{
    SmallFileSystem disk(16);
    if (!disk.isMounted())
        GTEST_SKIP() << "no right to mount a small file system here";
    // Set before start(), so that the window both reads and saves its settings on the small disk.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(disk.path()));
    const QString file = disk.filePath(QStringLiteral("Tarvik16.ini"));
    {
        // The inner scope closes the file, which flushes it, before the window reads it and before
        // the filler takes the remaining space.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(operatorsFile());
    }
    TTarvik16main& w = start();
    w.show();
    // The file says 700 by 500, so the new size gives the save something to change.
    w.resize(650, 450);
    // Filled after the start, so the old file is whole and the save at exit is what meets the full
    // disk.
    disk.fill();

    w.Exit1->trigger();
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Tarvik 16");
    EXPECT_EQ(boxes.boxes[0].text,
              "Unable to write to Tarvik16.ini.\nThe settings cannot be written in " + disk.path() +
                  ": No space left on device.");
    // Compared byte for byte: a save that truncated or partly overwrote the file before running
    // out of space would show here.
    EXPECT_EQ(fileBytes(file), operatorsFile());
    // Hidden files are listed too, so a half-written temporary file left beside the settings would
    // fail the comparison. "filler" is what takes up the space.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"Tarvik16.ini", "filler"}));

    // Room again: the next close writes everything.
    disk.free();
    // The width the window took (never less than its controls need, which
    // depends on the fonts).
    const QByteArray width = "Width=" + QByteArray::number(w.width()) + "\n";
    // The same window is closed again, which shows that the failed save left it able to try once
    // more.
    w.close();
    EXPECT_FALSE(w.isVisible());
    const QByteArray saved = fileBytes(file);
    EXPECT_TRUE(saved.contains(width)) << saved.toStdString();
    EXPECT_TRUE(saved.contains("; QSL card sent to station 59"));
    EXPECT_TRUE(saved.contains("[Logbook]\nPath=/home/op/log\n"));
}

// A save that renames a new file over the path would turn a FIFO, a device or a link into a
// regular file; each case checks that the path is still what it was. A blocking open of a FIFO
// waits for the other end, so getting through start and exit at all is part of the test.
TEST_F(SettingsSafety, settingsPathThatIsAFifoOrADeviceIsNeverReplaced)
{
    struct Case
    {
        const char* name;
        // The file type bits, given to mknod and later compared with what stat reports.
        mode_t type;
        // When true, the special file is "sink" and the settings path is a symbolic link to it.
        bool linked;
    };
    QStringList notMade;
    for (const Case& c :
         {Case{"fifo", S_IFIFO, false}, Case{"device node", S_IFCHR, false},
          Case{"link to a fifo", S_IFIFO, true}, Case{"link to a device node", S_IFCHR, true}}) {
        SCOPED_TRACE(c.name);
        const QString special =
            c.linked ? configDir.filePath(QStringLiteral("sink")) : settingsPath();
        // Clears what the previous case left, since mknod fails on a name that exists. Removing a
        // link leaves its target, hence the second call; without a link both names are the same
        // and the second finds nothing.
        QFile::remove(settingsPath());
        QFile::remove(special);
        if (::mknod(QFile::encodeName(special).constData(), c.type | 0666, makedev(1, 3)) != 0) {
            // Only root makes device nodes.
            ASSERT_TRUE(c.type == S_IFCHR && errno == EPERM) << std::strerror(errno);
            notMade << c.name;
            continue;
        }
        if (c.linked) {
            ASSERT_TRUE(QFile::link(special, settingsPath()));
        }
        boxes.boxes.clear();

        TTarvik16main& w = start();
        EXPECT_EQ(w.ApdComPort1->Baud(), 9600); // read as missing
        w.show();
        w.Exit1->trigger();
        EXPECT_TRUE(w.isVisible());
        ASSERT_EQ(boxes.boxes.size(), 1u);
        const QStringList lines = boxes.boxes[0].text.split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0], "Unable to write to Tarvik16.ini.");
        // Through a link, the message names the file the link leads to, "sink", and not the
        // settings path.
        EXPECT_EQ(lines[1], (c.linked ? special : settingsPath()) +
                                (c.type == S_IFIFO ? " is a named pipe (FIFO), not a settings file."
                                                   : " is a device, not a settings file."));
        struct stat st
        {
        };
        // stat follows links, so the type is that of the special file in all four cases; whether
        // the path itself is still a link is checked separately below.
        ASSERT_EQ(::stat(QFile::encodeName(settingsPath()).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.type);
        EXPECT_EQ(QFileInfo(settingsPath()).isSymLink(), c.linked);
        window.reset();
    }
    // GTEST_SKIP returns from the test, so it waits until the cases that could be made have run.
    if (!notMade.isEmpty())
        GTEST_SKIP() << "not tried, only root makes device nodes: "
                     << notMade.join(QStringLiteral(", ")).toStdString();
}

// A settings file that cannot be written for good: Exit and the close button
// say why, and the operator can quit without saving.
TEST_F(SettingsSafety, unwritableForGoodTheProgramQuitsWithoutSavingWhenTold)
{
    struct Case
    {
        const char* name;
        // Puts the obstacle at the given path and returns false if the system refuses, leaving
        // errno for the loop to look at.
        std::function<bool(const QString&)> make;
        QString reason;
    };
    const QString path = settingsPath();
    const Case cases[] = {
        {"fifo",
         [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0644) == 0; },
         path + " is a named pipe (FIFO), not a settings file."},
        {"device node",
         [](const QString& p) {
             return ::mknod(QFile::encodeName(p).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
         },
         path + " is a device, not a settings file."},
        {"link loop",
         [](const QString& p) {
             // A link's target need not exist, so the first link can point at p before p is made.
             // Then p points back at it, and following either name never reaches a file.
             const QString other = p + QStringLiteral(".other");
             return QFile::link(p, other) && QFile::link(other, p);
         },
         path + " is a symbolic link that leads round in a loop."},
        {"file over 16 MB",
         [](const QString& p) {
             // The size becomes 17825792 bytes, one megabyte over the limit of 16777216, without
             // writing any data.
             QFile f(p);
             return f.open(QIODevice::WriteOnly) && f.resize(17 * 1024 * 1024);
         },
         path + " is larger than 16 MB, too big for a settings file."},
    };
    QStringList notMade;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // QDir::System is needed to list FIFOs, devices and links that lead nowhere; without it
        // they would stay and the next case could not be made.
        for (const QString& name :
             QDir(configDir.path())
                 .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden))
            QFile::remove(configDir.filePath(name));
        // Cleared so that an EPERM left from an earlier call is not taken for this case's reason.
        errno = 0;
        if (!c.make(path)) {
            // Only root makes device nodes.
            if (errno == EPERM && QByteArray(c.name) == "device node") {
                notMade << QString::fromLatin1(c.name);
                continue;
            }
            // Anything but a refused device node counts as a failure, though the remaining cases
            // still run.
            ADD_FAILURE() << "this machine does not let the test make a " << c.name;
            continue;
        }
        boxes.boxes.clear();
        TTarvik16main& w = start();
        w.show();
        // Exit: the box, and staying open when the operator says so.
        w.Exit1->trigger();
        EXPECT_TRUE(w.isVisible());
        // The close button: the box again, and the operator quits.
        MessageBox::SetNextChoices({1});
        // The choice has to be set beforehand, because the box is answered inside close(). Index 1
        // of the two choices is "&Quit Without Saving".
        w.close();
        EXPECT_FALSE(w.isVisible());
        ASSERT_EQ(boxes.boxes.size(), 2u);
        for (const ShownBox& box : boxes.boxes) {
            EXPECT_EQ(box.text, "Unable to write to Tarvik16.ini.\n" + c.reason);
            EXPECT_EQ(box.caption, "Tarvik 16");
            EXPECT_EQ(box.icon, QMessageBox::Critical);
            EXPECT_EQ(box.choices, (QStringList{"&Stay Open", "&Quit Without Saving"}));
        }
        window.reset();
    }
    if (!notMade.isEmpty())
        GTEST_SKIP() << "not tried, only root makes device nodes: "
                     << notMade.join(QStringLiteral(", ")).toStdString();
}

TEST_F(SettingsSafety, largestWindowSizesAreKeptWithinTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    writeSettings("[Screen]\nHeight=32767\nWidth=32767\nTop=32767\nLeft=32767\n");
    TTarvik16main& w = start();
    // Checked before the window is shown: shown at the size read, it would
    // take gigabytes.
    ASSERT_LE(w.width(), screen.width());
    // ASSERT rather than EXPECT, so that the test ends before show() if the size was not cut down.
    ASSERT_LE(w.height(), screen.height());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.frameGeometry().intersects(screen));
    // What is painted is the size of the window, not of what the file said.
    const QImage painted = w.grab().toImage();
    EXPECT_LE(painted.width(), screen.width());
    EXPECT_LE(painted.height(), screen.height());

    // pos() includes the window frame and size() does not; the saved entries are expected in these
    // same terms. Taken before the close, as the values to look for in the file.
    const QRect placed(w.pos(), w.size());
    w.close();
    const QByteArray saved = settingsOnDisk();
    for (const auto& [key, value] :
         {std::pair{"Height", placed.height()}, std::pair{"Width", placed.width()},
          std::pair{"Top", placed.top()}, std::pair{"Left", placed.left()}}) {
        // The newline ends the number, so 80 is not found in an entry that says 800.
        EXPECT_TRUE(saved.contains(QByteArray(key) + '=' + QByteArray::number(value) + '\n'))
            << key << " in " << saved.toStdString();
    }
}

TEST_F(SettingsSafety, windowPartlyOffTheScreenOpensWhereItWas)
{
    writeSettings("[Screen]\nHeight=300\nWidth=400\nTop=-40\nLeft=-120\n");
    TTarvik16main& w = start();
    // A window 400 wide at -120 still shows 280 pixels, and one 300 high at -40 shows 260, so it
    // must not be pulled back onto the screen.
    EXPECT_EQ(QRect(w.pos(), w.size()), QRect(-120, -40, 400, 300));
}

} // namespace
