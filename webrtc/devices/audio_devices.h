#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include <api/scoped_refptr.h>
#include <modules/audio_device/include/audio_device.h>
#include <modules/audio_device/include/audio_device_default.h>

#include <halvane/webrtc.h>

#include "platform/media/completion.h"
#include "platform/media/track.h"
#include "webrtc/devices/audio_pump.h"
#include "webrtc/sources.h"

namespace webrtc {
class AudioProcessing;
}

namespace halvane::binding {

/// The microphone and the speaker of one engine. The package sees the speaker as its audio device, and the microphone
/// as one audio source among others. A synthetic pair keeps one beat on one thread, as a sound card does.
class AudioDevices : public webrtc::webrtc_impl::AudioDeviceModuleDefault<webrtc::AudioDeviceModule> {
 public:
  using ErrorHandler = std::function<void(platform::MediaError)>;

  explicit AudioDevices(const WebRtcOptions& options);
  ~AudioDevices() override;

  /// There is one microphone, so the latest `processing` holds for all its tracks. The source must not get or lose a
  /// sink once this object has gone.
  PcmSource& microphone(const platform::AudioProcessing& processing);
  void setErrorHandler(ErrorHandler handler);

  std::int32_t RegisterAudioCallback(webrtc::AudioTransport* mixer) override;
  std::int32_t StartPlayout() override;
  std::int32_t StopPlayout() override;
  bool Playing() const override { return playing_; }

 private:
  static std::optional<AudioPump::Parts> microphoneParts(AudioDevices& devices, const WebRtcOptions& options);
  static AudioPump::Parts speakerParts(AudioDevices& devices, const WebRtcOptions& options);

  /// Records, when the microphone is wanted, and plays on the speaker's beat.
  AudioStream openPair(const SyntheticMicrophone& microphone, const SyntheticSpeaker& speaker);
  void want(std::atomic<bool>& direction, bool wanted);
  void recorded(DeviceChunk& chunk);
  void nextToPlay(DeviceChunk& chunk);
  void report(platform::MediaError error) const;

  /// Null for a synthetic microphone: it has no echo, and noise suppression would take its tone for noise.
  const rtc::scoped_refptr<webrtc::AudioProcessing> processing_;
  const rtc::scoped_refptr<PcmSource> microphone_;
  std::atomic<std::shared_ptr<const ErrorHandler>> errorHandler_;
  std::mutex mixerMutex_;
  webrtc::AudioTransport* mixer_ = nullptr;
  std::mutex demandMutex_;
  std::atomic<bool> recording_ = false;
  std::atomic<bool> playing_ = false;
  /// None for a synthetic pair, whose speaker pump records too.
  std::optional<AudioPump> microphonePump_;
  AudioPump speakerPump_;
};

}  // namespace halvane::binding
