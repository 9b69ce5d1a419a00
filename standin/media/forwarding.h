#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/fan_out.h"
#include "platform/media/media_engine.h"
#include "standin/media/sdp.h"
#include "standin/monitor.h"

namespace halvane::standin {

/// What one participant sends of one medium. It lasts across that participant's connections.
class Feed : public std::enable_shared_from_this<Feed> {
 public:
  /// Passes on this track in place of the one before.
  void take(platform::Track& track);

  std::optional<VideoFrame> lastFrame() const;

  platform::FanOut<VideoFrame> frames;
  platform::FanOut<platform::AudioChunk> sound;

 private:
  Monitor<std::optional<VideoFrame>> lastFrame_;
  platform::Attachment attachment_;
};

/// One stream towards a participant, which carries one feed at a time. It lasts across that participant's connections.
class Slot {
 public:
  /// Without an engine it has no track, and only remembers whom it would carry.
  Slot(platform::MediaEngine* engine, Medium medium, std::string streamId);

  const std::string& streamId() const { return streamId_; }
  const std::shared_ptr<platform::Track>& track() const { return track_; }
  /// Empty while the slot is free.
  const std::string& userId() const { return userId_; }

  /// A null feed carries nothing.
  void carry(std::string userId, const std::shared_ptr<Feed>& feed);
  /// Sends the feed's latest picture, so that a new receiver need not wait for the next.
  void repeatLastFrame() const;

 private:
  std::string streamId_;
  std::shared_ptr<VideoSource> video_;
  std::shared_ptr<platform::AudioSource> audio_;
  std::shared_ptr<platform::Track> track_;
  std::string userId_;
  std::weak_ptr<Feed> feed_;
  platform::Attachment attachment_;
};

}  // namespace halvane::standin
