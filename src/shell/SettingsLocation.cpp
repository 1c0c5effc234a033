#include "SettingsLocation.h"

#include "IniFile.h"

#include <QFileInfo>

namespace {
QString chosenPath;
}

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
    return chosenPath.isEmpty() ? QString::fromLatin1(TIniFile::SettingsFileName)
                                : QFileInfo(chosenPath).fileName();
}
