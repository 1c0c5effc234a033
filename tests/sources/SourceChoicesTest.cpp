// SPDX-License-Identifier: GPL-3.0-or-later
// The section "Sources" of the settings file: what is read, what is refused
// and left alone, and that only the ports changed are written.
#include "SourceChoices.h"
#include "IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A settings file in a folder of its own, which is removed with the object; keep it alive while a
// TIniFile works on its path. The member folder must stay declared before path, whose initializer
// uses it.
struct IniOnDisk
{
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("Tarvik16.ini"));

    explicit IniOnDisk(const QByteArray& text)
    {
        // Being local, the file is closed when the constructor ends, so the text is on disk before
        // anything loads it.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QByteArray text() const
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
};

// Three outcomes are told apart. A good entry gives a kind, whatever the case of its key and value
// and with spaces around the value. An empty value is no choice and no error. Anything else is
// refused with its key and value quoted, and does not stop the entries after it, as COM5 after
// COM7 shows.
TEST(SourceChoices, readsEachPortsKindAndRefusesAnythingElseByName)
{
    using K = SourceKind;
    const struct
    {
        const char* file;
        QMap<std::uint16_t, SourceKind> kinds;
        QStringList refused;
    } cases[] = {
        {"[Ports]\nCOM5=telnet://dx.example.net:7300\n", {}, {}},
        {"[Sources]\n", {}, {}},
        {"[Sources]\nCOM5=Node\nCOM6=Skimmer\n", {{5, K::Node}, {6, K::Skimmer}}, {}},
        {"[Sources]\ncom5= node \nCOM16=SKIMMER\n", {{5, K::Node}, {16, K::Skimmer}}, {}},
        {"[Sources]\nCOM5=\n", {}, {}},
        {"[Sources]\nCOM7=Skymmer\nCOM5=Node\n",
         {{5, K::Node}},
         {"The entry COM7=Skymmer of [Sources] is refused and left as written: the value is "
          "neither Node nor "
          "Skimmer"}},
        {"[Sources]\nCOM17=Node\nCOM0=Node\nPort=Node\n",
         {},
         {"The entry COM17=Node of [Sources] is refused and left as written: the key is no port "
          "COM1 to COM16",
          "The entry COM0=Node of [Sources] is refused and left as written: the key is no port "
          "COM1 to COM16",
          "The entry Port=Node of [Sources] is refused and left as written: the key is no port "
          "COM1 to COM16"}},
    };
    for (const auto& c : cases) {
        IniOnDisk ini(c.file);
        const SourceChoices choices = SourceChoices::load(TIniFile(ini.path));
        EXPECT_EQ(choices.kinds(), c.kinds) << c.file;
        EXPECT_EQ(choices.refused(), c.refused) << c.file;
        // Refused entries do not count: a section holding nothing but those is still empty.
        EXPECT_EQ(choices.empty(), c.kinds.isEmpty()) << c.file;
    }
}

// saveChanges() compares the choices with those it is given as the earlier ones and writes the
// ports that differ. A refused entry is in neither, so it shows no difference and survives.
TEST(SourceChoices, writesOnlyThePortsChangedAndLeavesARefusedEntryAsWritten)
{
    IniOnDisk ini("[Sources]\ncom5=node\nCOM7=Skymmer\nCOM8=Skimmer\n[Ports]\nCOM6=/dev/ttyS3\n");
    TIniFile file(ini.path);
    const SourceChoices before = SourceChoices::load(file);

    // Unchanged: nothing is written, not even the spelling of a kept entry.
    file.Update([&](TIniFile& f) { before.saveChanges(f, before); });
    EXPECT_EQ(ini.text(),
              "[Sources]\ncom5=node\nCOM7=Skymmer\nCOM8=Skimmer\n[Ports]\nCOM6=/dev/ttyS3\n");

    SourceChoices after = before;
    // COM6 also stands in [Ports]; the new entry has to land in [Sources] and leave that one as it
    // is.
    after.set(6, SourceKind::Skimmer);
    after.set(8, std::nullopt);
    file.Update([&](TIniFile& f) { after.saveChanges(f, before); });
    const SourceChoices reread = SourceChoices::load(TIniFile(ini.path));
    EXPECT_EQ(reread.kinds(),
              (QMap<std::uint16_t, SourceKind>{{5, SourceKind::Node}, {6, SourceKind::Skimmer}}));
    const QByteArray text = ini.text();
    EXPECT_TRUE(text.contains("com5=node\n")) << text.constData();
    EXPECT_TRUE(text.contains("COM7=Skymmer\n")) << text.constData();
    EXPECT_TRUE(text.contains("COM6=Skimmer\n")) << text.constData();
    // A choice taken back leaves its key with an empty value, which reads as no choice the next
    // time.
    EXPECT_TRUE(text.contains("COM8=\n")) << text.constData();
    EXPECT_TRUE(text.contains("[Ports]\nCOM6=/dev/ttyS3\n")) << text.constData();
}

TEST(SourceChoices, noSectionIsWrittenWhenNothingWasChosen)
{
    IniOnDisk ini("[Communications]\nPort=1\n");
    TIniFile file(ini.path);
    const SourceChoices none = SourceChoices::load(file);
    // With no difference to write, the section must not even be created empty.
    file.Update([&](TIniFile& f) { none.saveChanges(f, none); });
    EXPECT_EQ(ini.text(), "[Communications]\nPort=1\n");
}

} // namespace
