/*
 * Wraps the engine's audio and video tracks as platform tracks and fans their media out to
 * attached sinks. wrapTrack makes a wrapper on the signaling thread, and makeConfined later
 * destroys it there. Calls that change the native track are posted to that thread, while media
 * goes straight from the engine's callback into the fan-out. nativeTrack goes the other way, from
 * a platform track back to the engine's.
 */
#include "webrtc/tracks.h"

#include <atomic>

#include "platform/media/fan_out.h"
#include "webrtc/frames.h"

namespace halvane::binding {
namespace {

/// What audio and video tracks have in common.
template <class Interface, class Native>
class TrackOf : public Interface, public std::enable_shared_from_this<TrackOf<Interface, Native>> {
 public:
  // id_ is read through the member native_, since the parameter has been moved from by then, so
  // native_ must stay declared before id_.
  TrackOf(std::shared_ptr<Stack> stack, rtc::scoped_refptr<Native> native)
      : stack_(std::move(stack)), native_(std::move(native)), id_(native_->id()) {}

  std::string id() const final { return id_; }
  bool enabled() const final { return enabled_; }

  // The task reads enabled_ when it runs, not when it was posted: after quick calls with false and
  // then true, both tasks may apply true, and the last value wins.
  void setEnabled(bool enabled) final {
    enabled_ = enabled;
    stack_->post([self = this->shared_from_this()] { self->native_->set_enabled(self->enabled_); });
  }

  rtc::scoped_refptr<Native> nativeIn(const Stack& stack) const { return &stack == stack_.get() ? native_ : nullptr; }

 protected:
  const std::shared_ptr<Stack> stack_;
  const rtc::scoped_refptr<Native> native_;

 private:
  const std::string id_;
  std::atomic<bool> enabled_ = true;
};

class AudioTrack final : public TrackOf<platform::AudioTrack, webrtc::AudioTrackInterface>,
                         private webrtc::AudioTrackSinkInterface {
 public:
  using TrackOf::TrackOf;

  // Listens only while it has sinks, since listening opens the microphone.
  platform::Attachment addSink(platform::AudioSink sink) override {
    // The captured self keeps the track alive until the posted task has run.
    auto self = shared_from_this();
    // sinkCount_ changes only in tasks on the signaling thread, so it needs no lock. Two sinks
    // take it 1, 2, then 1, 0 on release, with AddSink at the first 1 and RemoveSink at 0.
    stack_->post([this, self] {
      if (++sinkCount_ == 1) native_->AddSink(this);
    });
    // The sink leaves the fan-out at once; only the native RemoveSink waits for the signaling
    // thread.
    return {this, [this, self, attachment = sinks_.add(std::move(sink))](void*) mutable {
              attachment.reset();
              stack_->post([this, self] {
                if (--sinkCount_ == 0) native_->RemoveSink(this);
              });
            }};
  }

 private:
  using AudioTrackSinkInterface::OnData;

  void OnData(const void* data, int /*bitsPerSample*/, int sampleRate, std::size_t channels,
              std::size_t frames) override {
    // The span counts samples over all channels: 480 frames in stereo give 960.
    platform::AudioChunk chunk{
        {static_cast<const std::int16_t*>(data), channels * frames}, sampleRate, static_cast<int>(channels)};
    // The package mutes a track only on its way to the encoder or the speaker.
    if (!enabled()) {
      // Nothing writes to silence_ but resize, which fills new elements with zero, so it holds
      // only zeros.
      silence_.resize(chunk.samples.size());
      chunk.samples = silence_;
    }
    sinks_(chunk);
  }

  platform::FanOut<platform::AudioChunk> sinks_;
  std::vector<std::int16_t> silence_;
  int sinkCount_ = 0;
};

class VideoTrack final : public TrackOf<platform::VideoTrack, webrtc::VideoTrackInterface>,
                         private rtc::VideoSinkInterface<webrtc::VideoFrame> {
 public:
  // Listens for all its life, so that a new sink gets the very next frame.
  VideoTrack(std::shared_ptr<Stack> stack, rtc::scoped_refptr<webrtc::VideoTrackInterface> native)
      : TrackOf(std::move(stack), std::move(native)) {
    native_->AddOrUpdateSink(this, {});
  }

  // Unregisters before sinks_ is destroyed, as OnFrame uses it.
  ~VideoTrack() override { native_->RemoveSink(this); }

  platform::Attachment addSink(platform::FrameSink sink) override {
    // The body is empty because destroying the captures detaches the sink.
    return {this, [self = shared_from_this(), attachment = sinks_.add(std::move(sink))](void*) {}};
  }

 private:
  void OnFrame(const webrtc::VideoFrame& native) override {
    // A frame that fromNative cannot turn into a value is dropped.
    if (const auto frame = fromNative(native)) sinks_(*frame);
  }

  platform::FanOut<VideoFrame> sinks_;
};

}  // namespace

std::shared_ptr<platform::AudioTrack> wrapTrack(const std::shared_ptr<Stack>& stack,
                                                rtc::scoped_refptr<webrtc::AudioTrackInterface> native) {
  return makeConfined<AudioTrack>(stack, std::move(native));
}

std::shared_ptr<platform::VideoTrack> wrapTrack(const std::shared_ptr<Stack>& stack,
                                                rtc::scoped_refptr<webrtc::VideoTrackInterface> native) {
  return makeConfined<VideoTrack>(stack, std::move(native));
}

rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> nativeTrack(const Stack& stack, const platform::Track* track) {
  // A null track or one of another implementation fails both casts and gives null.
  if (const auto* audio = dynamic_cast<const AudioTrack*>(track)) return audio->nativeIn(stack);
  if (const auto* video = dynamic_cast<const VideoTrack*>(track)) return video->nativeIn(stack);
  return nullptr;
}

}  // namespace halvane::binding
