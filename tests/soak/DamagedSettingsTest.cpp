// SPDX-License-Identifier: GPL-3.0-or-later
// The program started on a damaged settings file: it loads what it can read,
// takes the defaults for the rest, shows no box, and at close writes its
// entries back without losing any line it does not own. The file it leaves
// reads the same at the next start, and a second close changes nothing.
#include "MainWindowFixture.h"

#include "ComPort.h"
#include "ComPortNames.h"

#include <ostream>
#include <random>
#include <string>

namespace {

// Random bytes of every value but "[", so that no section is opened by
// chance: NUL, 0xFF, lone CRs and LFs, "=" and ";" all occur.
QByteArray garbage(std::uint32_t seed, qsizetype size)
{
    std::mt19937 random(seed);
    QByteArray bytes(size, '\0');
    for (char& c : bytes) {
        c = char(std::uniform_int_distribution<int>(0, 255)(random));
        if (c == '[')
            c = '{';
    }
    return bytes;
}

QByteArray largeFile()
{
    QByteArray file = "; logbook kept by another tool\r\n[Logbook]\r\n";
    for (int i = 0; i < 40000; ++i)
        file += "QSO" + QByteArray::number(i) + "=Q" + QByteArray::number(i % 10) +
                "ABC 14025.0 599 599 " + QByteArray(i % 50, 'r') + "\r\n";
    file += "[User Options]\r\nUser Trigger String=" + QByteArray(300, 'T') + "\r\n";
    file += "[Communications]\r\nBaud=1200\r\nNotes=" + QByteArray(200000, 'n') + "\r\n";
    return file;
}

struct DamagedCase
{
    const char* name;
    QByteArray file;
    // Pieces of the old file that must still be there after a close, in
    // this order.
    QList<QByteArray> kept;
    std::int32_t baud;
    std::uint16_t port;
    QByteArray trigger;
};

QList<DamagedCase> damagedCases()
{
    const QByteArray head = garbage(1, 4096);
    const QByteArray tail = garbage(2, 4096);
    QList<DamagedCase> cases;
    const QByteArray end = garbage(3, 512);
    cases << DamagedCase{
        "binaryGarbage",
        head + "\n[Communications]\nBaud=4800\nPort=x7\n[Junk]\n" + tail +
            "\n[User Options]\nUser Trigger String=Q1GRB de\n" + end,
        {head, "[Communications]\nBaud=4800\n", "[Junk]\n" + tail, "[User Options]\n", end},
        4800,
        1,
        "Q1GRB de"};
    const QByteArray large = largeFile();
    cases << DamagedCase{"veryLargeFile",
                         large,
                         {large.first(large.indexOf("[User Options]")), "[User Options]\r\n",
                          "[Communications]\r\nBaud=1200\r\nNotes=" + QByteArray(200000, 'n')},
                         1200,
                         1,
                         QByteArray(255, 'T')};
    cases << DamagedCase{"noFinalLineEnd",
                         "[Communications]\r\nPort=2\r\nBaud=2400",
                         {"[Communications]\r\nPort=2\r\nBaud=2400\r\n"},
                         2400,
                         2,
                         "Q9XQZ de"};
    cases << DamagedCase{
        "sectionTwice",
        "[Communications]\nBaud=2400\n[Screen]\nLeft=120\n"
        "[Communications]\nBaud=57600\nPort=4\n",
        {"[Communications]\nBaud=2400\n", "[Screen]\n", "[Communications]\nBaud=57600\nPort=4\n"},
        2400,
        1,
        "Q9XQZ de"};
    cases << DamagedCase{"keyWithoutEquals",
                         "[User Options]\nUser Trigger String\n[Communications]\nBaud\nBaud=300\n"
                         "Port 3\n",
                         {"[User Options]\n", "User Trigger String\n", "[Communications]\n",
                          "Baud\n", "Baud=300\n", "Port 3\n"},
                         300,
                         1,
                         "Q9XQZ de"};
    cases << DamagedCase{"keyTwiceAndBlanks",
                         "[ communications ]\n  baud = 38400 \nBAUD=110\n"
                         "[User Options]\nUser Trigger String=  Q2TWO de\n",
                         {"[ communications ]\n", "BAUD=110\n", "[User Options]\n"},
                         38400,
                         1,
                         "Q2TWO de"};
    return cases;
}

void PrintTo(const DamagedCase& c, std::ostream* os)
{
    *os << c.name << ", " << c.file.size() << " bytes";
}

class DamagedSettings : public MainWindowTest, public ::testing::WithParamInterface<DamagedCase>
{
};

TEST_P(DamagedSettings, loadsWhatItCanAndKeepsEveryLineItDoesNotOwn)
{
    const DamagedCase& c = GetParam();
    writeSettings(c.file);

    TTarvik16main& w = start();
    EXPECT_EQ(w.ApdComPort1->Baud(), c.baud);
    EXPECT_EQ(w.ApdComPort1->ComNumber(), c.port);
    EXPECT_EQ(w.UserTriggerString.bytes(), c.trigger);
    // What was not in the file, or did not read, has its default.
    EXPECT_EQ(w.ApdComPort1->DataBits(), 8);
    EXPECT_EQ(w.ApdComPort1->StopBits(), 1);
    EXPECT_EQ(int(w.ApdComPort1->SWFlowOptions()), 3);
    w.close();
    EXPECT_TRUE(boxes.boxes.empty());

    const QByteArray after = settingsOnDisk();
    qsizetype from = 0;
    for (const QByteArray& piece : c.kept) {
        const qsizetype at = after.indexOf(piece, from);
        ASSERT_GE(at, 0) << "lost after offset " << from << ": " << piece.left(80).toStdString();
        from = at + piece.size();
    }

    // The file the close left reads back the same, and writing it again
    // changes nothing.
    window.reset();
    TTarvik16main& again = start();
    EXPECT_EQ(again.ApdComPort1->Baud(), c.baud);
    EXPECT_EQ(again.ApdComPort1->ComNumber(), c.port);
    EXPECT_EQ(again.UserTriggerString.bytes(), c.trigger);
    again.close();
    EXPECT_EQ(settingsOnDisk(), after);
    EXPECT_TRUE(boxes.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedSettings, ::testing::ValuesIn(damagedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
