// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TApdComPort: the serial port object of the program. It holds the line
// settings, opens and closes the device "COM" n maps to, watches the received
// bytes for armed data triggers and raises the byte-available and data events
// in the order the capture relies on:
//
//  - every received byte is checked against every armed trigger, one by one;
//  - when triggers match at a byte, the undelivered bytes before the matched
//    text first go out in one byte-available event, then each matching
//    trigger raises one data event, in arming order;
//  - when the last received byte is checked, the bytes not delivered yet go
//    out in one byte-available event.
//
// Every receiver of a byte-available event reads the same bytes from the same
// first byte with GetChar; afterwards the port drops as many bytes as the
// receiver that read the most. No event is raised while one is being handled.

#include "ErrorSink.h"
#include "PortTypes.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ComPortNames;
class DeviceFactory;
class SerialDevice;
struct DeviceCapabilities;
struct LinkReport;

class TApdComPort : public QObject
{
    Q_OBJECT
public:
    using TriggerAvailEvent = std::function<void(TApdComPort& cp, std::uint16_t count)>;
    using TriggerDataEvent = std::function<void(TApdComPort& cp, std::uint16_t triggerHandle)>;
    using DeviceLostEvent = std::function<void(TApdComPort& cp, const QString& reason)>;
    using StreamStartEvent = std::function<void(TApdComPort& cp)>;

    static constexpr int MaxTriggers = 20;

    explicit TApdComPort(QObject* owner = nullptr);
    // A port on a given device, for every path (tests use this for a device
    // that fails on purpose). Without one, the port opens the kind of device
    // its DeviceFactory gives for its path.
    TApdComPort(std::unique_ptr<SerialDevice> device, QObject* owner = nullptr);
    ~TApdComPort() override;

    // Where the port gets its device for a path (the terminal device for
    // every path without one). The factory outlives the port.
    void SetDeviceFactory(const DeviceFactory* factory);
    const DeviceFactory* GetDeviceFactory() const;
    // Which device each COM number is (the defaults without them). The
    // names outlive the port.
    void SetPortNames(const ComPortNames* names);
    const ComPortNames& PortNames() const;
    // What the device of DevicePath() can do.
    DeviceCapabilities Capabilities() const;

    // Settings. They are stored; the device gets them at the next open.
    const PortSettings& Settings() const { return m_settings; }
    void SetSettings(const PortSettings& settings) { m_settings = settings; }
    // Copies every setting of the source port. Triggers, receivers, event
    // handlers and the open state of this port stay as they are.
    void Assign(const TApdComPort& source) { m_settings = source.m_settings; }

    std::uint16_t ComNumber() const { return m_settings.ComNumber; }
    void SetComNumber(std::uint16_t v) { m_settings.ComNumber = v; }
    std::int32_t Baud() const { return m_settings.Baud; }
    void SetBaud(std::int32_t v) { m_settings.Baud = v; }
    TParity Parity() const { return m_settings.Parity; }
    void SetParity(TParity v) { m_settings.Parity = v; }
    std::uint16_t DataBits() const { return m_settings.DataBits; }
    void SetDataBits(std::uint16_t v) { m_settings.DataBits = v; }
    std::uint16_t StopBits() const { return m_settings.StopBits; }
    void SetStopBits(std::uint16_t v) { m_settings.StopBits = v; }
    HWFlowOptions HWFlow() const { return m_settings.HWFlow; }
    void SetHWFlow(HWFlowOptions v) { m_settings.HWFlow = v; }
    TSWFlowOptions SWFlowOptions() const { return m_settings.SWFlowOptions; }
    void SetSWFlowOptions(TSWFlowOptions v) { m_settings.SWFlowOptions = v; }
    char XOnChar() const { return m_settings.XOnChar; }
    void SetXOnChar(char v) { m_settings.XOnChar = v; }
    char XOffChar() const { return m_settings.XOffChar; }
    void SetXOffChar(char v) { m_settings.XOffChar = v; }
    TTapiMode TapiMode() const { return m_settings.TapiMode; }
    void SetTapiMode(TTapiMode v) { m_settings.TapiMode = v; }
    std::uint16_t BufferFull() const { return m_settings.BufferFull; }
    void SetBufferFull(std::uint16_t v) { m_settings.BufferFull = v; }
    std::uint16_t BufferResume() const { return m_settings.BufferResume; }
    void SetBufferResume(std::uint16_t v) { m_settings.BufferResume = v; }
    std::uint16_t OutSize() const { return m_settings.OutSize; }
    void SetOutSize(std::uint16_t v) { m_settings.OutSize = v; }
    bool AutoOpen() const { return m_settings.AutoOpen; }
    void SetAutoOpen(bool v) { m_settings.AutoOpen = v; }

    // Open. Writing the present value does nothing. True opens the device of
    // ComNumber with the settings (throws a kind of EOpenComm, or another
    // EAPDException; after a failure the port is closed); False closes it and
    // drops received bytes not delivered yet.
    bool Open() const;
    void SetOpen(bool open);

    // The device path "COM" ComNumber maps to.
    QString DevicePath() const;

    // Arms a data trigger; it stays armed across close and open.
    // ENoMoreTriggers when 20 are armed, ETriggerTooLong above 21 characters.
    std::uint16_t AddDataTrigger(const QByteArray& text, bool ignoreCase);
    int TriggerCount() const;

    // The next character of the byte-available event being handled;
    // EBufferIsEmpty past its last byte or outside an event.
    char GetChar();
    // The next count characters of the event being handled (fewer where it
    // has fewer): what every receiver of the event reads.
    QByteArray GetBlock(std::uint16_t count);

    // Sends one character behind whatever waits in the output buffer;
    // ESerialIO "Failed to put entire block" when the device does not take it.
    void PutChar(char c);
    // Free bytes of the output buffer: OutSize less what waits to be sent while
    // open, OutSize while closed.
    std::uint32_t OutBuffFree() const;

    // The handlers of the owner.
    void SetOnTriggerAvail(TriggerAvailEvent handler);
    void SetOnTriggerData(TriggerDataEvent handler);
    // The device went away while open; the port has closed it already.
    void SetOnDeviceLost(DeviceLostEvent handler);
    // Received bytes start afresh: the port has just opened, or its device
    // lost its far end and reached it again (a network node's new
    // connection). What was received before (delivered already) ends there;
    // an owner gathering lines drops the unfinished one.
    void SetOnStreamStart(StreamStartEvent handler);

    // Where an error raised by one of the handlers goes (the rest of the
    // received bytes are still delivered), and what the device reports
    // without stopping; the owner's error box, say.
    void SetErrorSink(ErrorSink sink);

    // Further receivers of byte-available events (the terminal pane). The id
    // removes the receiver again.
    int AddAvailReceiver(TriggerAvailEvent receiver);
    void RemoveAvailReceiver(int id);

signals:
    // The device's link changed (a device that reconnects), while open.
    void linkChanged(const LinkReport& report);

private:
    // Makes device the port's device (the old one is closed and goes).
    void attachDevice(std::unique_ptr<SerialDevice> device);
    // Moves what the device received into the receive sequence and raises
    // the events for it; gives the number of bytes.
    qsizetype takeReceivedBytes();
    void raiseStreamStart();

    struct Impl;
    std::unique_ptr<Impl> d;
    PortSettings m_settings;
};
