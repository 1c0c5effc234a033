// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsLocation.h"

#include "IniFile.h"

#include <QFileInfo>

namespace {
// Holds the choice of settings file and the save calls in process-wide variables; an empty
// chosenPath stands for the usual file, so path() and shownName() switch together.
QString chosenPath;
IniFileCalls* hookedCalls = nullptr;
} // namespace

void SettingsLocation::useFile(const QString& path)
{
    chosenPath = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

QString SettingsLocation::path()
{
    return chosenPath.isEmpty() ? TIniFile::settingsFilePath() : chosenPath;
}

QString SettingsLocation::shownName()
{
    // Only the last part of a chosen path is shown: /a/b/second.ini gives second.ini.
    return chosenPath.isEmpty() ? QString::fromLatin1(TIniFile::SettingsFileName)
                                : QFileInfo(chosenPath).fileName();
}

IniFileCalls* SettingsLocation::calls()
{
    return hookedCalls;
}

void SettingsLocation::SetTestHook(IniFileCalls* calls)
{
    hookedCalls = calls;
}
