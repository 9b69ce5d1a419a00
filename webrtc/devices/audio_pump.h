#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/media/completion.h"
#include "webrtc/devices/audio_drivers.h"

namespace halvane::binding {

/// The thread of one audio device. While the device is missing, silence keeps the beat and it is tried again.
class AudioPump {
 public:
  /// All are called on the pump's thread.
  struct Parts {
    std::function<AudioStream()> open;
    /// Takes what was recorded, or supplies what is played next.
    std::function<void(DeviceChunk&)> exchange;
    /// Hears of each outage once.
    std::function<void(platform::MediaError)> onError;
  };

  explicit AudioPump(Parts parts);
  ~AudioPump();

  /// Opens or closes the device, without waiting for it.
  void setRunning(bool running);
  bool running() const { return running_; }

 private:
  void serve(const std::stop_token& stop);
  void runDevice();

  const Parts parts_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::atomic<bool> running_ = false;
  std::jthread thread_;
};

}  // namespace halvane::binding
