// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The network node's reconnect back-off twenty times as fast, for tests
// that drop a node's connection: a "2 s" wait lasts 40 ms, and the
// back-off's clock goes as fast (its minute lasts 1.2 s). Set while the
// object lives.
#include "NodeSocketDevice.h"

#include <QElapsedTimer>
#include <memory>

class FastNodeTiming
{
public:
    FastNodeTiming()
    {
        using namespace std::chrono_literals;
        NodeSocketDevice::Timing timing;
        timing.backoffUnit = 20ms;
        timing.clock = [elapsed = std::make_shared<QElapsedTimer>()] {
            if (!elapsed->isValid())
                elapsed->start();
            return std::chrono::milliseconds(elapsed->elapsed() * 1000 / 20);
        };
        NodeSocketDevice::setTiming(timing);
    }
    ~FastNodeTiming() { NodeSocketDevice::setTiming({}); }
    FastNodeTiming(const FastNodeTiming&) = delete;
    FastNodeTiming& operator=(const FastNodeTiming&) = delete;
};
