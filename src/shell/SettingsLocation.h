// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the main window keeps its settings: the program's settings file
// (TIniFile::settingsFilePath), or the file the operator named on the
// command line with --config, for a second radio or station.

#include <QString>

class IniFileCalls;

namespace SettingsLocation {

// Uses this file from now on; an empty path goes back to the usual file. A
// relative path is taken from the present working folder, once, here.
void useFile(const QString& path);

// The file to read and write, and the name a failed write reports.
QString path();
QString shownName();

// The system calls a save makes: the system's own (null), or a test's.
IniFileCalls* calls();
void SetTestHook(IniFileCalls* calls);

} // namespace SettingsLocation
