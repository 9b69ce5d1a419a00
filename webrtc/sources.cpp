/*
 * Feeds pushed pictures and sound into the package's tracks. Video is checked, fitted to what the
 * encoders ask for and stamped with the current time. Audio goes synchronously to each registered
 * sink, under the lock that also guards the list.
 */
#include "webrtc/sources.h"

#include <stdexcept>

#include <rtc_base/time_utils.h>

#include "webrtc/frames.h"

namespace halvane::binding {

void FrameSource::pushFrame(const VideoFrame& frame) {
  // Comes before the adaptation, so a malformed frame throws even when it would have been dropped.
  auto buffer = nativeBuffer(frame);
  const auto now = rtc::TimeMicros();
  int width = 0, height = 0, cropWidth = 0, cropHeight = 0, cropX = 0, cropY = 0;
  if (!AdaptFrame(frame.width, frame.height, now, &width, &height, &cropWidth, &cropHeight, &cropX, &cropY)) return;
  if (width != frame.width || height != frame.height) {
    buffer = buffer->CropAndScale(cropX, cropY, cropWidth, cropHeight, width, height);
  }

  const auto rotation = static_cast<webrtc::VideoRotation>(frame.rotation);
  OnFrame(webrtc::VideoFrame::Builder()
              .set_video_frame_buffer(buffer)
              .set_rotation(rotation)
              .set_timestamp_us(now)
              .build());
}

void PcmSource::pushAudio(const platform::AudioChunk& chunk) {
  // At 48,000 Hz this gives 480 frames, so a stereo chunk must hold 960 samples. A negative
  // channel count turns into a huge number and fails the upper limit.
  const auto frames = static_cast<std::size_t>(chunk.sampleRate / 100);
  const auto channels = static_cast<std::size_t>(chunk.channels);
  if (chunk.sampleRate < 8'000 || chunk.sampleRate > 192'000 || chunk.sampleRate % 100 != 0 || channels < 1 ||
      channels > 2 || chunk.samples.size() != frames * channels) {
    throw std::invalid_argument("An audio chunk holds ten milliseconds, in mono or stereo, at 8 to 192 kHz");
  }
  // A sink may be destroyed as soon as RemoveSink returns, and a sender takes one chunk at a time.
  const std::scoped_lock lock(mutex_);
  for (auto* sink : sinks_) sink->OnData(chunk.samples.data(), 16, chunk.sampleRate, channels, frames, absl::nullopt);
}

void PcmSource::AddSink(webrtc::AudioTrackSinkInterface* sink) {
  const std::scoped_lock lock(mutex_);
  sinks_.push_back(sink);
  // Called under the lock, so that reports of demand arrive in the order of the changes.
  if (onDemand_) onDemand_(true);
}

void PcmSource::RemoveSink(webrtc::AudioTrackSinkInterface* sink) {
  const std::scoped_lock lock(mutex_);
  std::erase(sinks_, sink);
  if (onDemand_) onDemand_(!sinks_.empty());
}

}  // namespace halvane::binding
