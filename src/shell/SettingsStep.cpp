// SPDX-License-Identifier: GPL-3.0-or-later
// The settings steps of the main window: read once while the window is
// created, written once when it closes, in the order of this table.
#include "AsciiCase.h"
#include "ComPort.h"
#include "ComPortNames.h"
#include "GrowingLayout.h"
#include "IniFile.h"
#include "ListWindowsFont.h"
#include "NodeProfiles.h"
#include "NumberText.h"
#include "Feature.h"
#include "SettingsLocation.h"
#include "TalkTrigger.h"
#include "Trvmain.h"
#include "WindowPlacement.h"

namespace {

// Carries the main window's settings between the ini file and the live objects that hold them: the
// port, the window's placement, the trigger text, and helpers that read and write their own
// entries. LoadSettings applies the values with a default for a missing entry; SaveSettings
// collects the present ones through saveEntries. Section and key names must stay the same on both
// sides, or saved values are not found again.
const QString communicationsSection = QStringLiteral("Communications");
const QString screenSection = QStringLiteral("Screen");
const QString userOptionsSection = QStringLiteral("User Options");
const QString userTriggerKey = QStringLiteral("User Trigger String");

TIniFile settingsFile()
{
    // Built afresh for each load and save, so the file is the one SettingsLocation names at that
    // moment.
    return TIniFile(SettingsLocation::path(), SettingsLocation::shownName(),
                    SettingsLocation::calls());
}

// The section "Ports" says which device each COM number is; the program
// reads it, and writes only the entries of network nodes (NodeProfiles).
void loadPortMappings(const TIniFile& ini, ComPortNames& names)
{
    QMap<std::uint16_t, QString> mappings;
    for (const auto& [key, value] : ini.ReadSectionValues(QStringLiteral("Ports"))) {
        const QByteArray name = AsciiCase::fold(key.trimmed());
        // An entry with an empty value maps nothing; the port number is what follows the three
        // letters, so COM12 gives 12.
        if (!name.startsWith("COM") || value.isEmpty())
            continue;
        const auto number = NumberText::toInt32(name.mid(3));
        // The range is checked before the cast to 16 bits, where 65537 would turn into port 1.
        if (number && *number >= 1 && *number <= ComPortNames::HighestPort)
            mappings.insert(std::uint16_t(*number), QString::fromLocal8Bit(value));
    }
    names.setMappings(mappings);
}

} // namespace

void TTarvik16main::LoadSettings()
{
    const TIniFile ini = settingsFile();
    auto readInt = [&ini](const QString& section, const char* key, std::int32_t def) {
        return ini.ReadInteger(section, QString::fromLatin1(key), def);
    };
    TApdComPort& port = *ApdComPort1;
    port.SetBaud(readInt(communicationsSection, "Baud", 9600));
    port.SetComNumber(std::uint16_t(readInt(communicationsSection, "Port", 1)));
    port.SetDataBits(std::uint16_t(readInt(communicationsSection, "DataBits", 8)));
    // The enum is stored as its number; saveEntries writes the same number back.
    port.SetParity(TParity(std::uint8_t(readInt(communicationsSection, "Parity", 0))));
    port.SetStopBits(std::uint16_t(readInt(communicationsSection, "StopBits", 1)));
    port.SetSWFlowOptions(
        TSWFlowOptions(std::uint8_t(readInt(communicationsSection, "SW Flow Options", 3))));

    // The placement as read, kept within the screens.
    const int heightRead = std::int16_t(readInt(screenSection, "Height", 547));
    // Read through 16 bits, as saveEntries writes it: an entry of 65516 means -20.
    const int widthRead = std::int16_t(readInt(screenSection, "Width", 750));
    const int topRead = std::int16_t(readInt(screenSection, "Top", 50));
    const int leftRead = std::int16_t(readInt(screenSection, "Left", 50));
    QRect placed = WindowPlacement::onScreens(QRect(leftRead, topRead, widthRead, heightRead),
                                              WindowPlacement::availableScreens());
    // On a scaling desktop the rectangle from onScreens() is adjusted once more, before any of it
    // reaches the window.
    if (WindowPlacement::desktopScales())
        placed = WindowPlacement::wholeOnScreen(placed, WindowPlacement::availableScreens());
    // Height, width, top and left are set one at a time; each call passes the window's present
    // value for the other dimension.
    resize(width(), placed.height());
    resize(placed.width(), height());
    move(x(), placed.top());
    move(placed.left(), y());
    // The window manager's frame comes on top, once the window is shown.
    if (WindowPlacement::desktopScales())
        WindowPlacement::fitFrameWhenKnown(this);

    UserTriggerString =
        ini.ReadString(userOptionsSection, userTriggerKey, QByteArrayLiteral("Q9XQZ de"));

    loadPortMappings(ini, Session->portNames());
    Layout->Load(ini);
    // The menu item must agree with the layout, because GrowingLayout1Click takes the wanted state
    // from its check mark.
    GrowingLayout1->setChecked(Layout->On());
    ListFonts->Load(ini);
    for (Feature* feature : std::as_const(m_features))
        feature->load(ini);
    Nodes.load(ini);
    Talk->Load(ini);
}

// Every entry is set in memory, then the file is replaced once.
void TTarvik16main::SaveSettings()
{
    settingsFile().Update([this](TIniFile& ini) { saveEntries(ini); });
}

void TTarvik16main::saveEntries(TIniFile& ini)
{
    auto writeInt = [&ini](const QString& section, const char* key, std::int32_t value) {
        ini.WriteInteger(section, QString::fromLatin1(key), value);
    };
    const TApdComPort& port = *ApdComPort1;
    writeInt(communicationsSection, "Baud", port.Baud());
    writeInt(communicationsSection, "Port", port.ComNumber());
    writeInt(communicationsSection, "DataBits", port.DataBits());
    writeInt(communicationsSection, "Parity", std::int32_t(port.Parity()));
    writeInt(communicationsSection, "StopBits", port.StopBits());
    writeInt(communicationsSection, "SW Flow Options", std::int32_t(port.SWFlowOptions()));
    // height() and width() leave out the window frame while x() and y() include it, matching
    // resize() and move() in LoadSettings.
    writeInt(screenSection, "Height", std::int16_t(height()));
    writeInt(screenSection, "Width", std::int16_t(width()));
    writeInt(screenSection, "Top", std::int16_t(y()));
    writeInt(screenSection, "Left", std::int16_t(x()));
    ini.WriteString(userOptionsSection, userTriggerKey, UserTriggerString.bytes());
    Layout->Save(ini);
    ListFonts->Save(ini);
    for (const Feature* feature : std::as_const(m_features))
        feature->save(ini);
    // The port names are passed too: NetworkNode1Click puts a node's address there and its login
    // into Nodes.
    Nodes.save(ini, Session->portNames());
    Talk->Save(ini);
}
