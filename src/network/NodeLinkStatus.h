// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a network node's link tells the operator while it runs: connecting,
// lost and reconnecting, back. The device reports its link
// (SerialDevice::linkChanged); these are the words for it.

#include "SerialDevice.h"

#include <QString>

namespace NodeLinkStatus {

// "Node lost - reconnecting in N s"
QString lostText(int seconds);
// "Node back - Monitoring ON"
QString backText();
// "Connecting to HOST:PORT", while the first connection is being made.
QString connectingText(const QString& hostAndPort);
// "Monitoring ON", once it is made.
QString connectedText();

// The words for a report.
QString text(const LinkReport& report);

} // namespace NodeLinkStatus
