/*
 * Opens PulseAudio and synthetic devices as AudioStream functions, which move one chunk for each
 * call. PulseAudio's blocking reads and writes set their own pace, while synthetic streams get
 * theirs from paced(). Failures leave as exceptions, both on opening and in a later call.
 */
#include "webrtc/devices/audio_drivers.h"

#include <cerrno>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include <pulse/error.h>
#include <pulse/simple.h>

#include "webrtc/devices/pacer.h"

namespace halvane::binding {
namespace {

using namespace std::chrono_literals;

// PulseAudio takes a null name as its default server or device.
const char* orDefault(const std::string& name) { return name.empty() ? nullptr : name.c_str(); }

AudioStream openPulse(const PulseAudioDevice& device, pa_stream_direction_t direction) {
  const bool records = direction == PA_STREAM_RECORD;
  const std::string role = records ? "microphone" : "speaker";

  // The server's own choice of buffers would delay the sound by about two seconds.
  constexpr auto kAny = static_cast<std::uint32_t>(-1);
  constexpr std::uint32_t kChunkBytes = sizeof(DeviceChunk);
  // The speaker's target of six chunks is 60 ms and the microphone's fragment of one is 10 ms.
  // Together they make the 70 ms of kEchoDelayMs, so change them together.
  const pa_buffer_attr buffers{
      .maxlength = kAny, .tlength = 6 * kChunkBytes, .prebuf = kAny, .minreq = kAny, .fragsize = kChunkBytes};
  const pa_sample_spec format{.format = PA_SAMPLE_S16NE, .rate = kDeviceSampleRate, .channels = 1};

  int error = 0;
  pa_simple* opened = pa_simple_new(orDefault(device.server), program_invocation_short_name, direction,
                                    orDefault(device.name), "Meeting", &format, nullptr, &buffers, &error);
  if (!opened) throw std::runtime_error("The " + role + " cannot be opened: " + pa_strerror(error));

  // A std::function must be copyable, hence the shared pointer: the connection is freed with the
  // last copy.
  return [stream = std::shared_ptr<pa_simple>(opened, pa_simple_free), records, role](DeviceChunk& chunk) {
    int failure = 0;
    const int result = records ? pa_simple_read(stream.get(), chunk.data(), kChunkBytes, &failure)
                               : pa_simple_write(stream.get(), chunk.data(), kChunkBytes, &failure);
    if (result < 0) throw std::runtime_error("The " + role + " has failed: " + pa_strerror(failure));
  };
}

}  // namespace

AudioStream openMicrophone(const PulseAudioDevice& device) { return openPulse(device, PA_STREAM_RECORD); }

AudioStream openMicrophone(const SyntheticMicrophone& device) { return paced(toneOf(device)); }

AudioStream openMicrophone(NoDevice) { throw std::runtime_error("There is no microphone"); }

AudioStream openSpeaker(const PulseAudioDevice& device) { return openPulse(device, PA_STREAM_PLAYBACK); }

AudioStream openSpeaker(const SyntheticSpeaker& device) { return paced(playerOf(device)); }

AudioStream openSilence() {
  return paced([](DeviceChunk& chunk) { chunk.fill(0); });
}

AudioStream paced(AudioStream transfer) {
  // After a stall of 500 ms the beat is moved to 200 ms ago, so about twenty chunks follow without
  // a wait and the rest are given up.
  return [transfer = std::move(transfer), pacer = Pacer(10ms, 200ms)](DeviceChunk& chunk) mutable {
    pacer.wait();
    transfer(chunk);
  };
}

AudioStream toneOf(const SyntheticMicrophone& device) {
  constexpr double kTurn = 2 * std::numbers::pi;
  const double step = kTurn * device.frequency / kDeviceSampleRate;
  // An amplitude of 2 counts as 1 and peaks at 32767; unclamped it would overflow the sample.
  const double peak = std::clamp(device.amplitude, 0.0, 1.0) * INT16_MAX;
  return [step, peak, phase = 0.0](DeviceChunk& chunk) mutable {
    for (auto& sample : chunk) {
      sample = static_cast<std::int16_t>(std::lround(peak * std::sin(phase)));
      phase += step;
    }
    // The phase carries over, so chunks join without a click, and staying within one turn keeps it
    // precise.
    phase = std::fmod(phase, kTurn);
  };
}

AudioStream playerOf(const SyntheticSpeaker& device) {
  return [&device](DeviceChunk& chunk) {
    if (device.onPlayed) device.onPlayed(chunk);
  };
}

}  // namespace halvane::binding
