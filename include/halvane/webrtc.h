#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <variant>

// The media engine. It lies in the static library Halvane::webrtc, which the host links beside Halvane::halvane.

namespace halvane {

namespace platform {
class MediaEngine;
}

/// Microphones and speakers, real or synthetic, work in mono at this rate.
inline constexpr int kDeviceSampleRate = 48'000;

/// Behaves like a machine that lacks the device.
struct NoDevice {};

/// The machine's V4L2 cameras. Each counts as a front camera.
struct SystemCameras {};

/// A front and a back camera, which show a label and a moving square on a plain background.
struct SyntheticCameras {
  /// Letters and digits are drawn; any other character leaves a gap.
  std::string label = "Halvane";
  /// The front camera's background, as 0xRRGGBB. The back camera has the opposite colour.
  std::uint32_t color = 0x2060A0;
  /// When both are set, the pictures have this size whatever format is asked for. Small pictures save processor time.
  int width = 0;
  int height = 0;
};

/// A PulseAudio source or sink. One that cannot be opened is reported to the logger, and tried again while it is
/// needed.
struct PulseAudioDevice {
  /// Empty for the default device.
  std::string name;
  /// Empty for the user's own server.
  std::string server;
};

/// A microphone that hears a steady tone.
struct SyntheticMicrophone {
  double frequency = 440;
  /// Of full scale, from 0 to 1.
  double amplitude = 0.25;
};

/// A speaker that makes no sound.
struct SyntheticSpeaker {
  /// Gets each ten milliseconds of what would be heard, on the engine's audio thread, while anything is received. It
  /// must be quick, and own what it uses: the engine keeps it until its last connection has gone. May be empty.
  std::function<void(std::span<const std::int16_t> samples)> onPlayed;
};

struct WebRtcOptions {
  std::variant<SystemCameras, SyntheticCameras, NoDevice> cameras;
  std::variant<PulseAudioDevice, SyntheticMicrophone, NoDevice> microphone;
  std::variant<PulseAudioDevice, SyntheticSpeaker> speaker;
};

/// Options that touch no real device.
inline WebRtcOptions syntheticDevices() {
  return {.cameras = SyntheticCameras{}, .microphone = SyntheticMicrophone{}, .speaker = SyntheticSpeaker{}};
}

/// Makes WebRTC the platform's media engine, leaving the other settings as they are. Call it once, before the first
/// session. No device is opened until a meeting needs it. Throws std::runtime_error when the engine cannot start.
void installWebRtc(WebRtcOptions options = {});

/// The same engine, not installed. Engines share nothing, and each ends with the last object that it made.
std::shared_ptr<platform::MediaEngine> createWebRtcEngine(WebRtcOptions options = {});

}  // namespace halvane
