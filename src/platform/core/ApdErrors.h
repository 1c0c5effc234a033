// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The errors of the serial port component. EAPDException is the root; EOpenComm
// and its kinds are the failures to open a device, which the Monitor and
// Communications commands tell apart from every other error.

#include <stdexcept>
#include <string>

class EAPDException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class EOpenComm : public EAPDException
{
public:
    using EAPDException::EAPDException;
};

#define TARVIK16_DECLARE_ERROR(Name, Base)                                                         \
    class Name : public Base                                                                       \
    {                                                                                              \
    public:                                                                                        \
        using Base::Base;                                                                          \
    };

TARVIK16_DECLARE_ERROR(EBadId, EOpenComm)          // no such port
TARVIK16_DECLARE_ERROR(EBaudRate, EOpenComm)       // speed not supported
TARVIK16_DECLARE_ERROR(EByteSize, EOpenComm)       // byte size not supported
TARVIK16_DECLARE_ERROR(EDefault, EOpenComm)        // default parameters in error
TARVIK16_DECLARE_ERROR(EHardware, EOpenComm)       // hardware not available
TARVIK16_DECLARE_ERROR(EMemory, EOpenComm)         // no memory for the queues
TARVIK16_DECLARE_ERROR(ECommNotOpen, EOpenComm)    // port not open
TARVIK16_DECLARE_ERROR(EAlreadyOpen, EOpenComm)    // the device is held by someone else
TARVIK16_DECLARE_ERROR(ENoHandles, EOpenComm)      // no free port slot
TARVIK16_DECLARE_ERROR(ENoTimers, EOpenComm)       // no timer left
TARVIK16_DECLARE_ERROR(ENoPortSelected, EOpenComm) // port number 0
TARVIK16_DECLARE_ERROR(ENoDevice, EBadId)          // nothing at the device path
TARVIK16_DECLARE_ERROR(EAccessDenied, EHardware)   // this user may not open the device

TARVIK16_DECLARE_ERROR(ETrigger, EAPDException)
TARVIK16_DECLARE_ERROR(ENoMoreTriggers, ETrigger) // 20 triggers are armed already
TARVIK16_DECLARE_ERROR(ETriggerTooLong, ETrigger) // trigger text longer than 21 characters

TARVIK16_DECLARE_ERROR(ESerialIO, EAPDException)
TARVIK16_DECLARE_ERROR(EBufferIsEmpty, ESerialIO) // read past the bytes of an event

#undef TARVIK16_DECLARE_ERROR
