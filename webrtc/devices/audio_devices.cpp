/*
 * Joins WebRTC's audio module to a microphone and a speaker, each driven by an AudioPump on a
 * thread of its own. Recorded chunks go through recorded() to the PcmSource, while nextToPlay()
 * fetches the mixer's sound for the speaker. Playout calls and the demand for the microphone
 * source both end in want(), which sets the flags and then the pumps. Two synthetic devices share
 * the speaker's pump, so that one thread records and plays.
 */
#include "webrtc/devices/audio_devices.h"

#include <api/make_ref_counted.h>
#include <modules/audio_processing/include/audio_processing.h>

namespace halvane::binding {
namespace {

/// About what the buffers of the two devices hold. The echo canceller finds the true delay from there.
constexpr int kEchoDelayMs = 70;

webrtc::StreamConfig deviceFormat() { return {kDeviceSampleRate, 1}; }

bool isSyntheticPair(const WebRtcOptions& options) {
  return std::holds_alternative<SyntheticMicrophone>(options.microphone) &&
         std::holds_alternative<SyntheticSpeaker>(options.speaker);
}

}  // namespace

// The pumps start threads that use the other members, so they stand last in the class: built after
// those members and joined before them.
AudioDevices::AudioDevices(const WebRtcOptions& options)
    : processing_(std::holds_alternative<PulseAudioDevice>(options.microphone)
                      ? webrtc::AudioProcessingBuilder().Create()
                      : nullptr),
      microphone_(rtc::make_ref_counted<PcmSource>([this](bool wanted) { want(recording_, wanted); })),
      microphonePump_(microphoneParts(*this, options)),
      speakerPump_(speakerParts(*this, options)) {}

AudioDevices::~AudioDevices() = default;

std::optional<AudioPump::Parts> AudioDevices::microphoneParts(AudioDevices& devices, const WebRtcOptions& options) {
  if (isSyntheticPair(options)) return std::nullopt;
  return AudioPump::Parts{
      .open = [choice = options.microphone] { return std::visit([](auto& d) { return openMicrophone(d); }, choice); },
      .exchange = std::bind_front(&AudioDevices::recorded, &devices),
      .onError = std::bind_front(&AudioDevices::report, &devices),
  };
}

AudioPump::Parts AudioDevices::speakerParts(AudioDevices& devices, const WebRtcOptions& options) {
  // The lambda keeps its own copy of the choice, since the pump may open the device repeatedly and
  // a synthetic speaker's stream refers to the device it came from.
  std::function<AudioStream()> open = [choice = options.speaker] {
    return std::visit([](auto& d) { return openSpeaker(d); }, choice);
  };
  if (isSyntheticPair(options)) {
    open = [&devices, microphone = std::get<SyntheticMicrophone>(options.microphone),
            speaker = std::get<SyntheticSpeaker>(options.speaker)] { return devices.openPair(microphone, speaker); };
  }
  return {
      .open = std::move(open),
      .exchange = std::bind_front(&AudioDevices::nextToPlay, &devices),
      .onError = std::bind_front(&AudioDevices::report, &devices),
  };
}

AudioStream AudioDevices::openPair(const SyntheticMicrophone& microphone, const SyntheticSpeaker& speaker) {
  // The chunk holds what nextToPlay() supplied a beat earlier, so the tone needs a buffer of its
  // own.
  return paced([this, record = toneOf(microphone), play = playerOf(speaker),
                recording = DeviceChunk{}](DeviceChunk& chunk) mutable {
    if (recording_) {
      record(recording);
      recorded(recording);
    }
    if (playing_) play(chunk);
  });
}

void AudioDevices::want(std::atomic<bool>& direction, bool wanted) {
  // Without the lock, two directions changing at once could leave a pump in a state drawn from old
  // flags.
  const std::scoped_lock lock(demandMutex_);
  direction = wanted;
  if (microphonePump_) microphonePump_->setRunning(recording_);
  // With recording_ alone set, a synthetic pair still needs this pump, as its microphone has no
  // other; with separate pumps the speaker stays closed.
  speakerPump_.setRunning(playing_ || (!microphonePump_ && recording_));
}

PcmSource& AudioDevices::microphone(const platform::AudioProcessing& processing) {
  if (processing_) {
    webrtc::AudioProcessing::Config config;
    config.high_pass_filter.enabled = true;
    config.echo_canceller.enabled = processing.echoCancellation.value_or(true);
    config.noise_suppression.enabled = processing.noiseSuppression.value_or(true);
    config.gain_controller1.enabled = processing.autoGainControl.value_or(true);
    // Digital, since the volume of the device is the user's to set.
    config.gain_controller1.mode = webrtc::AudioProcessing::Config::GainController1::kAdaptiveDigital;
    config.gain_controller1.analog_gain_controller.enabled = false;
    processing_->ApplyConfig(config);
  }
  return *microphone_;
}

void AudioDevices::setErrorHandler(ErrorHandler handler) {
  // A pump's thread may be inside the former handler: report() holds its own reference, so the
  // swap does not destroy it there.
  errorHandler_ = std::make_shared<const ErrorHandler>(std::move(handler));
}

std::int32_t AudioDevices::RegisterAudioCallback(webrtc::AudioTransport* mixer) {
  // NeedMorePlayData runs under the same mutex, so once this returns the pump is no longer calling
  // the former mixer.
  const std::scoped_lock lock(mixerMutex_);
  mixer_ = mixer;
  return 0;
}

std::int32_t AudioDevices::StartPlayout() {
  want(playing_, true);
  return 0;
}

std::int32_t AudioDevices::StopPlayout() {
  want(playing_, false);
  return 0;
}

void AudioDevices::recorded(DeviceChunk& chunk) {
  if (processing_) {
    processing_->set_stream_delay_ms(kEchoDelayMs);
    processing_->ProcessStream(chunk.data(), deviceFormat(), deviceFormat(), chunk.data());
  }
  microphone_->pushAudio({.samples = chunk, .sampleRate = kDeviceSampleRate, .channels = 1});
}

void AudioDevices::nextToPlay(DeviceChunk& chunk) {
  // Leaves silence when nothing is playing or no mixer is registered.
  chunk.fill(0);
  if (!playing_) return;
  if (const std::scoped_lock lock(mixerMutex_); mixer_) {
    std::size_t written = 0;
    std::int64_t elapsedMs = 0;
    std::int64_t ntpMs = 0;
    mixer_->NeedMorePlayData(chunk.size(), sizeof(std::int16_t), 1, kDeviceSampleRate, chunk.data(), written,
                             &elapsedMs, &ntpMs);
  }
  // The echo canceller must hear what the speaker will play to find it in the recording. Without a
  // recording there is nothing to clean.
  if (processing_ && recording_) {
    processing_->ProcessReverseStream(chunk.data(), deviceFormat(), deviceFormat(), chunk.data());
  }
}

void AudioDevices::report(platform::MediaError error) const {
  if (const auto handler = errorHandler_.load(); handler && *handler) (*handler)(std::move(error));
}

}  // namespace halvane::binding
