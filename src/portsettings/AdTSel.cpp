// SPDX-License-Identifier: GPL-3.0-or-later
#include "AdTSel.h"

#include "ComPortNames.h"
#include "DeviceFactory.h"
#include "NumberText.h"

#include <QCoreApplication>

namespace {

// Finds which COM ports are there by probing them, and turns port numbers into list entries and
// back. Listing and the check of a single port both go through probePort, which answers for port 0
// and for devices not of this machine itself and passes other paths to the test hook, if set, or
// to probeDevice. The hook is one static object, so it holds for every form in the program.
TDeviceSelectionForm::Probe& probeOverride()
{
    static TDeviceSelectionForm::Probe probe;
    return probe;
}

} // namespace

namespace DirectPortEntry {

QString text(std::uint16_t n)
{
    return Prefix + QString::number(n);
}

bool isDirectPort(const QString& text)
{
    return text.contains(Prefix, Qt::CaseSensitive);
}

std::uint16_t portNumber(const QString& text)
{
    const QString number = text.mid(Prefix.size());
    const auto value = NumberText::toInt32(number.toLatin1());
    if (!value)
        throw EConvertError(
            QStringLiteral("'%1' is not a valid integer value").arg(number).toStdString());
    // Numbers outside 16 bits wrap instead of failing: 65537 gives 1 and -1 gives 65535.
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(*value) & 0xFFFFu);
}

} // namespace DirectPortEntry

TDeviceSelectionForm::TDeviceSelectionForm(QObject* owner) : QObject(owner) {}

TDeviceSelectionForm::~TDeviceSelectionForm() = default;

void TDeviceSelectionForm::ListDirectPorts()
{
    // Entries are appended to what the lists hold already, so a second run on the same form
    // repeats them.
    for (std::uint16_t n = 1; n <= ComPortNames::HighestPort; ++n) {
        const ProbeResult result =
            probePort(n, Names ? *Names : ComPortNames::defaults(), Devices);
        // Busy and Denied ports are listed too; a Denied one goes into both lists.
        if (result != ProbeResult::Failed)
            DeviceList.append(DirectPortEntry::text(n));
        if (result == ProbeResult::Denied)
            UnopenableList.append(DirectPortEntry::text(n));
        // The main window goes on painting and the port goes on delivering.
        QCoreApplication::processEvents();
    }
}

ProbeResult TDeviceSelectionForm::probePort(std::uint16_t n, const ComPortNames& names,
                                            const DeviceFactory* devices)
{
    if (n == 0)
        return ProbeResult::Failed;
    const QString path = names.devicePath(n);
    // A device of no file on this machine (a network node) is there to be chosen.
    if (devices && !devices->capabilitiesFor(path).systemDevice)
        return ProbeResult::Opened;
    return probeOverride() ? probeOverride()(path) : probeDevice(path);
}

bool TDeviceSelectionForm::IsPortPresent(std::uint16_t n, const ComPortNames& names,
                                         const DeviceFactory* devices)
{
    const ProbeResult result = probePort(n, names, devices);
    // Denied counts as not present here, though ListDirectPorts lists such a port.
    return result == ProbeResult::Opened || result == ProbeResult::Busy;
}

void TDeviceSelectionForm::SetTestHook(Probe probe)
{
    probeOverride() = std::move(probe);
}
