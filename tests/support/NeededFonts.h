// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's texts are Arial and Courier New; on Linux those names are
// found through fonts of the same metrics (fonts-liberation's Liberation
// Sans and Liberation Mono). Without them the names fall back to other
// fonts: the pane's "Courier New" is no fixed-pitch font and is replaced,
// and every size worked out from the texts differs. A test that measures
// them starts with
//     if (const std::string why = NeededFonts::missing(); !why.empty())
//         GTEST_SKIP() << why;
#include <QFont>
#include <QFontInfo>
#include <QStringList>

#include <string>

namespace NeededFonts {

inline std::string missing()
{
    struct Need
    {
        const char* name;
        QStringList sameMetrics;
    };
    const Need needs[] = {
        {"Courier New", {"Courier New", "Liberation Mono", "Cousine"}},
        {"Arial", {"Arial", "Liberation Sans", "Arimo"}},
    };
    std::string why;
    for (const Need& need : needs) {
        const QFontInfo found{QFont(QString::fromLatin1(need.name))};
        if (!need.sameMetrics.contains(found.family()))
            why += std::string(why.empty() ? "" : "; ") + need.name + " is " +
                   found.family().toStdString();
    }
    if (why.empty())
        return why;
    return "measures texts in fonts of the metrics of Courier New and Arial "
           "(Debian: fonts-liberation), but " + why;
}

} // namespace NeededFonts
