// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether two calls are one character apart as a misread call is: one
// character changed, dropped or added (a leading T, the dash a decoder took
// for part of the call, is one added). Equal calls are not.

#include <QByteArrayView>

namespace CallDistance {

bool oneCharOff(QByteArrayView a, QByteArrayView b);

} // namespace CallDistance
