// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A value of the settings file holds 255 characters; a longer text goes
// into "Key", "Key 2", "Key 3" ... and a shorter one blanks what is left.

#include <QString>

class TIniFile;

namespace LongSetting {

QString read(const TIniFile& ini, const QString& section, const QString& key);
// Each piece ends just after a separator, so that no piece begins or ends
// with a blank the settings file would drop.
void write(TIniFile& ini, const QString& section, const QString& key, const QString& value,
           char separator);

} // namespace LongSetting
