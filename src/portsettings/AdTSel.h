// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TDeviceSelectionForm: builds the list of serial ports that are present, one
// entry "Direct to COM" n for each port 1 to 16 that can be opened or is held
// already. The options dialog makes one for each run, reads DeviceList and
// destroys it again; it is never shown.
//
// DirectPortEntry owns the entry text and reads an entry back into a port
// number.

#include "DeviceProbe.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <stdexcept>

class ComPortNames;
class DeviceFactory;

// A text that should have been a number and is not one.
class EConvertError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace DirectPortEntry {

// The 13 characters every entry begins with.
inline const QString Prefix = QStringLiteral("Direct to COM");

// "Direct to COM" followed by n in decimal.
QString text(std::uint16_t n);

// Whether "Direct to COM" occurs anywhere in the text, in that exact case.
bool isDirectPort(const QString& text);

// The port number of an entry: the text from its 14th character on, read as a
// whole number (NumberText), in its low 16 bits. EConvertError when that part
// is not a number.
std::uint16_t portNumber(const QString& text);

} // namespace DirectPortEntry

class TDeviceSelectionForm : public QObject
{
    Q_OBJECT
public:
    explicit TDeviceSelectionForm(QObject* owner = nullptr);
    ~TDeviceSelectionForm() override;

    // The entries in the order they were added.
    QStringList DeviceList;
    // The entries of DeviceList whose device is there but may not be opened
    // by this user (it is not in the device's group).
    QStringList UnopenableList;

    // The kinds of device the ports open (the terminal device for every
    // path without one); only devices of this machine are probed.
    const DeviceFactory* Devices = nullptr;
    // Which device each COM number is (the defaults without them).
    const ComPortNames* Names = nullptr;

    // Probes ports 1 to 16 in turn and appends an entry for each one present
    // or there but not to be opened by this user.
    // Pending events of the program are processed after every probe.
    void ListDirectPorts();

    // Port n can be opened, or is held by another program or by a port object
    // of this one. Port 0 is never present and is not probed.
    static bool IsPortPresent(std::uint16_t n, const ComPortNames& names,
                              const DeviceFactory* devices = nullptr);

    // The probe of a device path; tests put their own in place of the real one
    // (an empty function restores it).
    using Probe = std::function<ProbeResult(const QString& path)>;
    static void SetTestHook(Probe probe);

private:
    static ProbeResult probePort(std::uint16_t n, const ComPortNames& names,
                                 const DeviceFactory* devices);
};
