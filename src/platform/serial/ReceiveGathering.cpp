// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReceiveGathering.h"

#include "SerialDevice.h"

ReceiveGathering::ReceiveGathering(Take take, IsOpen isOpen, QObject* parent)
    : QObject(parent), m_take(std::move(take)), m_isOpen(std::move(isOpen))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ReceiveGathering::timeUp);
}

void ReceiveGathering::setDevice(SerialDevice* device)
{
    stop();
    if (m_device)
        m_device->disconnect(this);
    m_device = device;
    if (m_device)
        connect(m_device, &SerialDevice::readyRead, this, &ReceiveGathering::bytesAnnounced);
}

void ReceiveGathering::reset()
{
    m_timer.stop();
    m_busy = false;
}

void ReceiveGathering::stop()
{
    m_timer.stop();
    if (m_device)
        m_device->setHold(false);
}

void ReceiveGathering::bytesAnnounced()
{
    if (!m_device)
        return;
    if (m_device->bytesAvailable() >= GatherBytes) {
        stop();
        m_take();
        m_busy = true;
    } else if (!m_timer.isActive()) {
        m_timer.start(GatherTime);
        // The device need not wake the program for every piece of a line
        // that trickles in: the pieces wait with the system until the
        // gathering ends. Not on a busy line, where every piece is taken as
        // it comes.
        if (!m_busy && m_device->bytesWaiting() == 0)
            m_device->setHold(true);
    }
}

void ReceiveGathering::timeUp()
{
    if (!m_device)
        return;
    m_timer.stop();
    m_device->fetchWaiting();
    const qsizetype took = m_take();
    m_busy = took >= GatherBytes;
    // While text trickles in, the next piece is fetched at the end of the
    // next gathering, without a wake-up for each piece; a gathering that
    // brings nothing ends it. A busy line is read as it comes.
    if (!m_isOpen() || m_timer.isActive())
        return;
    if (took > 0 && !m_busy && m_device->bytesWaiting() == 0) {
        m_timer.start(took >= StreamBytes ? StreamGatherTime : GatherTime);
        return;
    }
    stop();
    if (m_device->bytesAvailable() > 0)
        m_take();
}
