/*
 * Owns the one open output device and turns notes, programs and volumes into short MIDI messages
 * for it. The device pointer and its id are set and cleared together, and the sends test the id,
 * so they fall silent while the player is closed. The failure listener and the number of stream
 * holds belong to the player and outlive a device; open hands them to the next one.
 */
#include "model/Player.h"

#include "platform/MidiOut.h"

#include <array>
#include <cstdint>

TPlayer::TPlayer() = default;

TPlayer::~TPlayer()
{
    close();
}

void TPlayer::open(int deviceId)
{
    // Closing first means that a failed open leaves the player closed, not on the old device.
    close();
    std::string reason;
    auto device = platform::midiOutDriver().open(deviceId, reason);
    if (!device) {
        setOpenError(reason);
        throw 1;
    }
    m_lastOpenError.clear();
    // The device is set up while still local; the player takes it over only after that.
    if (m_failureListener)
        device->whenFailed(m_failureListener);
    // Holds may have been taken while no device was open or on the one before, so the new device
    // has to be told.
    if (m_streamHolds > 0)
        device->holdStream(true);
    m_device = std::move(device);
    m_deviceId = static_cast<short>(deviceId);
}

void TPlayer::close()
{
    if (!m_device)
        return;
    // The reason lives in the device, so it has to be read before the reset destroys it.
    if (const auto failure = m_device->failure())
        setOpenError(*failure);
    m_device.reset();
    m_deviceId = -1;
}

void TPlayer::setFailureListener(std::function<void()> listener)
{
    m_failureListener = std::move(listener);
}

bool TPlayer::hasFailed() const
{
    return m_device && m_device->failure().has_value();
}

void TPlayer::setOpenError(const std::string& reason)
{
    m_lastOpenError = reason.empty() ? "the device does not open" : reason;
}

void TPlayer::sendShort(int status, int data1, int data2)
{
    if (m_deviceId == -1)
        return;
    // A data byte above 127 would read as a status byte and derail the device's
    // parser; callers pass 0..127, and the mask keeps a stray value harmless.
    m_device->sendShort(platform::packShortMessage(status, data1 & 0x7F, data2 & 0x7F));
}

void TPlayer::noteOn(short channel, short key, short velocity)
{
    // The channel fills the low four bits of the status byte, so it must be 0..15: DRUM_CHANNEL,
    // 9, gives 0x99.
    sendShort(0x90 + channel, key, velocity);
}

void TPlayer::noteOff(short channel, short key, short velocity)
{
    sendShort(0x80 + channel, key, velocity);
}

void TPlayer::programChange(short channel, short program)
{
    sendShort(0xC0 + channel, program, 0);
}

void TPlayer::setVolume(short channel, short volume)
{
    // Controller 7 is the MIDI channel volume.
    sendShort(0xB0 + channel, 7, volume);
}

void TPlayer::setSteady(bool steady)
{
    if (m_deviceId != -1)
        m_device->setSteady(steady);
}

void TPlayer::holdStream()
{
    // Only the first hold reaches the device; further ones are just counted. The count also rises
    // while no device is open.
    if (++m_streamHolds == 1 && m_device)
        m_device->holdStream(true);
}

void TPlayer::releaseStream()
{
    // The test for a positive count comes before the decrement, so a surplus release cannot drive
    // it below zero. Only the last release reaches the device.
    if (m_streamHolds > 0 && --m_streamHolds == 0 && m_device)
        m_device->holdStream(false);
}

void TPlayer::sendGmReset()
{
    if (m_deviceId == -1)
        return;
    // The device is done with the bytes when sendLong returns, so a local buffer
    // outlives its use.
    constexpr std::array<std::uint8_t, 6> kGmSystemOn{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    m_device->sendLong(kGmSystemOn.data(), kGmSystemOn.size());
}
