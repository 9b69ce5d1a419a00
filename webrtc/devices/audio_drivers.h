#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include <halvane/webrtc.h>

namespace halvane::binding {

/// Ten milliseconds of a device's sound.
using DeviceChunk = std::array<std::int16_t, kDeviceSampleRate / 100>;

/// An open device, which is closed when this is dropped. A call records into the chunk or plays it, and takes as long
/// as the device needs. Throws std::runtime_error when the device fails.
using AudioStream = std::function<void(DeviceChunk&)>;

// These throw std::runtime_error when the device cannot be opened.
AudioStream openMicrophone(const PulseAudioDevice& device);
AudioStream openMicrophone(const SyntheticMicrophone& device);
AudioStream openMicrophone(NoDevice);
AudioStream openSpeaker(const PulseAudioDevice& device);
/// The stream refers to `device`.
AudioStream openSpeaker(const SyntheticSpeaker& device);

/// Records silence, at a device's pace.
AudioStream openSilence();

/// Calls `transfer` at a device's pace, once in ten milliseconds.
AudioStream paced(AudioStream transfer);

// The synthetic devices without their pace, for a caller that keeps the beat. The speaker's stream refers to `device`.
AudioStream toneOf(const SyntheticMicrophone& device);
AudioStream playerOf(const SyntheticSpeaker& device);

}  // namespace halvane::binding
