#pragma once
// The device under the program's port: a serial device, or a network node
// when the port's device path is telnet://... or tcp://... Which one is
// chosen at every open, from the path.

#include "SerialDevice.h"

#include <memory>

std::unique_ptr<SerialDevice> makePortDevice();
