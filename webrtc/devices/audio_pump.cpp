/*
 * Runs one audio device on its own thread: serve() sleeps until the pump is wanted, then
 * runDevice() alternates the stream's call with exchange until running_ falls.
 */
#include "webrtc/devices/audio_pump.h"

#include <utility>

namespace halvane::binding {
namespace {

// At ten milliseconds a chunk, about one second.
constexpr int kChunksBetweenTries = 100;

}  // namespace

AudioPump::AudioPump(Parts parts)
    : parts_(std::move(parts)), thread_([this](const std::stop_token& stop) { serve(stop); }) {}

AudioPump::~AudioPump() { setRunning(false); }

void AudioPump::setRunning(bool running) {
  const std::scoped_lock lock(mutex_);
  running_ = running;
  changed_.notify_one();
}

void AudioPump::serve(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  while (changed_.wait(lock, stop, [this] { return running(); })) {
    lock.unlock();
    runDevice();
    lock.lock();
  }
}

void AudioPump::runDevice() {
  DeviceChunk chunk{};
  bool failing = false;
  while (running_) {
    try {
      for (const auto stream = parts_.open(); running_; failing = false) {
        stream(chunk);
        parts_.exchange(chunk);
      }
    } catch (const std::exception& error) {
      // The flag clears only after a chunk has passed through both calls, so a device that fails
      // on each new try is reported once.
      if (!std::exchange(failing, true)) parts_.onError({error.what()});
      const auto silence = openSilence();
      for (int count = 0; count < kChunksBetweenTries && running_; ++count) {
        silence(chunk);
        parts_.exchange(chunk);
      }
    }
  }
}

}  // namespace halvane::binding
