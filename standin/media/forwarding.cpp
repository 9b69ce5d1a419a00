/*
 * Carries decoded media from a sender's incoming track to the receivers' outgoing ones. A Feed
 * attaches itself to a track and fans out what arrives; a Slot attaches the source behind its own
 * track to one feed at a time. Replacing an `attachment_` switches the sender while the slot's
 * track stays the same.
 */
#include "standin/media/forwarding.h"

namespace halvane::standin {

void Feed::take(platform::Track& track) {
  if (track.kind() == MediaStreamTrackKind::Audio) {
    attachment_ = static_cast<platform::AudioTrack&>(track).addSink([weak = weak_from_this()](const auto& chunk) {
      if (const auto self = weak.lock()) self->sound(chunk);
    });
    return;
  }
  attachment_ = static_cast<platform::VideoTrack&>(track).addSink([weak = weak_from_this()](const VideoFrame& frame) {
    const auto self = weak.lock();
    if (!self) return;
    // A frame without an owner is passed on but not kept, so `lastFrame` can lag behind what was
    // sent.
    if (frame.owner) self->lastFrame_.change([&](auto& last) { last = frame; });
    self->frames(frame);
  });
}

std::optional<VideoFrame> Feed::lastFrame() const {
  return lastFrame_.read([](const auto& last) { return last; });
}

Slot::Slot(platform::MediaEngine* engine, Medium medium, std::string streamId) : streamId_(std::move(streamId)) {
  if (engine == nullptr) return;
  if (medium == Medium::Audio) {
    audio_ = engine->createAudioSource();
    track_ = engine->createAudioTrack(streamId_, audio_);
  } else {
    video_ = engine->createVideoSource();
    track_ = engine->createVideoTrack(streamId_, video_);
  }
}

void Slot::carry(std::string userId, const std::shared_ptr<Feed>& feed) {
  userId_ = std::move(userId);
  // Keeps the running link when nothing changes, so repeated refreshes neither attach again nor
  // resend the last picture.
  if (feed && feed == feed_.lock()) return;
  feed_ = feed;
  attachment_.reset();
  if (!feed) return;
  if (audio_) attachment_ = feed->sound.add(std::bind_front(&platform::AudioSource::pushAudio, audio_));
  if (video_) attachment_ = feed->frames.add(std::bind_front(&VideoSource::pushFrame, video_));
  repeatLastFrame();
}

void Slot::repeatLastFrame() const {
  const auto feed = feed_.lock();
  if (const auto frame = feed && video_ ? feed->lastFrame() : std::nullopt) video_->pushFrame(*frame);
}

}  // namespace halvane::standin
