// SPDX-License-Identifier: GPL-3.0-or-later
#include "CallDistance.h"

namespace CallDistance {

bool oneCharOff(QByteArrayView a, QByteArrayView b)
{
    if (a.size() < b.size())
        std::swap(a, b);
    const qsizetype longer = a.size();
    const qsizetype shorter = b.size();
    if (longer - shorter > 1)
        return false;
    qsizetype i = 0;
    while (i < shorter && a[i] == b[i])
        ++i;
    if (longer == shorter) {
        if (i == shorter)
            return false; // equal
        // One changed: the rest after it is equal.
        return a.sliced(i + 1) == b.sliced(i + 1);
    }
    // One dropped from the longer one at i.
    return a.sliced(i + 1) == b.sliced(i);
}

} // namespace CallDistance
