#include "webrtc/devices/audio_devices.h"

#include <api/make_ref_counted.h>
#include <modules/audio_processing/include/audio_processing.h>

namespace halvane::binding {
namespace {

/// About what the buffers of the two devices hold. The echo canceller finds the true delay from there.
constexpr int kEchoDelayMs = 70;

webrtc::StreamConfig deviceFormat() { return {kDeviceSampleRate, 1}; }

}  // namespace

AudioDevices::AudioDevices(const WebRtcOptions& options)
    : processing_(std::holds_alternative<PulseAudioDevice>(options.microphone)
                      ? webrtc::AudioProcessingBuilder().Create()
                      : nullptr),
      microphone_(rtc::make_ref_counted<PcmSource>([this](bool wanted) { microphonePump_.setRunning(wanted); })),
      microphonePump_({
          .open = [choice =
                       options.microphone] { return std::visit([](auto& d) { return openMicrophone(d); }, choice); },
          .exchange = std::bind_front(&AudioDevices::recorded, this),
          .onError = std::bind_front(&AudioDevices::report, this),
      }),
      speakerPump_({
          .open = [choice = options.speaker] { return std::visit([](auto& d) { return openSpeaker(d); }, choice); },
          .exchange = std::bind_front(&AudioDevices::nextToPlay, this),
          .onError = std::bind_front(&AudioDevices::report, this),
      }) {}

AudioDevices::~AudioDevices() = default;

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
  errorHandler_ = std::make_shared<const ErrorHandler>(std::move(handler));
}

std::int32_t AudioDevices::RegisterAudioCallback(webrtc::AudioTransport* mixer) {
  const std::scoped_lock lock(mixerMutex_);
  mixer_ = mixer;
  return 0;
}

std::int32_t AudioDevices::StartPlayout() {
  speakerPump_.setRunning(true);
  return 0;
}

std::int32_t AudioDevices::StopPlayout() {
  speakerPump_.setRunning(false);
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
  chunk.fill(0);
  if (const std::scoped_lock lock(mixerMutex_); mixer_) {
    std::size_t written = 0;
    std::int64_t elapsedMs = 0;
    std::int64_t ntpMs = 0;
    mixer_->NeedMorePlayData(chunk.size(), sizeof(std::int16_t), 1, kDeviceSampleRate, chunk.data(), written,
                             &elapsedMs, &ntpMs);
  }
  if (processing_ && microphonePump_.running()) {
    processing_->ProcessReverseStream(chunk.data(), deviceFormat(), deviceFormat(), chunk.data());
  }
}

void AudioDevices::report(platform::MediaError error) const {
  if (const auto handler = errorHandler_.load(); handler && *handler) (*handler)(std::move(error));
}

}  // namespace halvane::binding
