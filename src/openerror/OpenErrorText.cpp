// SPDX-License-Identifier: GPL-3.0-or-later
#include "OpenErrorText.h"

#include "ApdErrors.h"

namespace OpenErrorText {

// Builds the text line by line and picks the advice by the error's dynamic type, so a sliced copy
// would lose it; a message of blanks only counts as no cause.
QString withCause(const QString& commandText, const std::exception& error)
{
    const QString cause = QString::fromLocal8Bit(error.what()).trimmed();
    if (cause.isEmpty())
        return commandText;
    QString text = commandText + QLatin1Char('\n') + cause;
    if (dynamic_cast<const EAccessDenied*>(&error))
        text += QLatin1Char('\n') + DialoutAdvice;
    else if (dynamic_cast<const ENoDevice*>(&error))
        text += QLatin1Char('\n') + NothingPluggedIn;
    return text;
}

} // namespace OpenErrorText
