/*
 * Feeds WebRTC a generated picture and tone at a steady pace. Both devices run their step on a
 * thread of their own: the camera draws a frame and hands it to its sinks, and the audio device
 * passes one chunk to the registered transport, then takes one back. The camera can also be
 * triggered from other threads, so a mutex covers its drawing and its frame counter.
 */
#include "bench/floors/bare_devices.h"

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>

#include <api/video/i420_buffer.h>
#include <rtc_base/time_utils.h>

#include "bench/workload.h"

namespace halvane::bench {
namespace {

constexpr int kSampleRate = 48'000;
constexpr int kChunksPerSecond = 100;

// Counts deadlines from the previous deadline, so a slow step causes no drift: late steps follow
// one another at once until they have caught up. A stop during the sleep still lets one more step
// run.
std::jthread repeating(int timesPerSecond, std::function<void()> step) {
  return std::jthread([timesPerSecond, step = std::move(step)](const std::stop_token& stop) {
    const auto period = std::chrono::nanoseconds(std::chrono::seconds(1)) / timesPerSecond;
    for (auto beat = std::chrono::steady_clock::now(); !stop.stop_requested(); step()) {
      std::this_thread::sleep_until(beat += period);
    }
  });
}

}  // namespace

// The thread is declared last, so it starts after the fields that its step uses and is joined
// before they go.
BareCamera::BareCamera() : thread_(repeating(kFramesPerSecond, [this] { shoot(); })) {}

void BareCamera::shoot() {
  const std::lock_guard lock(mutex_);
  const auto picture = webrtc::I420Buffer::Create(kWidth, kHeight);
  std::memset(picture->MutableDataY(), 88, kWidth * kHeight);
  std::memset(picture->MutableDataU(), 166, kWidth * kHeight / 4);
  std::memset(picture->MutableDataV(), 96, kWidth * kHeight / 4);

  constexpr int kSide = kHeight / 5;
  // The square swings over 60 frames: frame 0 gives 30/30, the right edge, frame 30 gives 0, the
  // left edge, and frame 45 gives 15/30, the middle.
  const int left = (kWidth - kSide) * std::abs(frameNumber_++ % 60 - 30) / 30;
  for (int row = 3 * kSide; row < 4 * kSide; ++row)
    std::memset(picture->MutableDataY() + row * kWidth + left, 235, kSide);
  OnFrame(webrtc::VideoFrame::Builder().set_video_frame_buffer(picture).set_timestamp_us(rtc::TimeMicros()).build());
}

BareAudioDevice::BareAudioDevice() : thread_(repeating(kChunksPerSecond, [this] { exchange(); })) {}

void BareAudioDevice::exchange() {
  auto* transport = transport_.load();
  if (!transport) return;

  constexpr double kTurn = 2 * std::numbers::pi;
  std::array<std::int16_t, kSampleRate / kChunksPerSecond> chunk;
  for (auto& sample : chunk) sample = static_cast<std::int16_t>(8192 * std::sin(phase_ += kTurn * 440 / kSampleRate));
  // A chunk is 4.4 turns of the tone, so 0.4 of a turn carries over and the next chunk continues
  // without a click.
  phase_ = std::fmod(phase_, kTurn);
  std::uint32_t level = 0;
  transport->RecordedDataIsAvailable(chunk.data(), chunk.size(), 2, 1, kSampleRate, 0, 0, 0, false, level);

  std::size_t played = 0;
  std::int64_t elapsedTime = 0;
  std::int64_t ntpTime = 0;
  // The chunk is reused as the target, and what was played is discarded.
  transport->NeedMorePlayData(chunk.size(), 2, 1, kSampleRate, chunk.data(), played, &elapsedTime, &ntpTime);
}

}  // namespace halvane::bench
