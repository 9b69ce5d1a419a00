#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/media/media_engine.h"
#include "standin/loop.h"
#include "standin/media/forwarding.h"
#include "standin/media/peer.h"
#include "standin/settings.h"

namespace halvane::standin {

/// Streams with their SSRCs, position by position.
struct Streams {
  std::vector<std::string> ids;
  std::vector<std::string> ssrcs;
};

struct Offer {
  Description description;
  Streams streams;
  Streams gridStreams;
};

enum class Direction { Up, Down };

/// Passes the participants' media on to each other, decoded and encoded again. It pays no heed to who is muted: what a
/// client sends arrives. It lives on the loop. Operations on a user who is not admitted throw std::out_of_range.
class MediaServer {
 public:
  using SendPacket = std::function<void(const std::string&)>;

  /// Without an engine it negotiates with placeholders and no media flow.
  MediaServer(std::shared_ptr<Loop> loop, std::shared_ptr<platform::MediaEngine> engine, Slots slots);

  /// Drops whatever the user had before.
  void admit(const std::string& userId);
  void remove(const std::string& userId);
  void removeAll() { participants_.clear(); }
  bool has(const std::string& userId) const { return participants_.contains(userId); }
  std::vector<std::string> users() const;

  /// Gives the audio and stage slots to these users, the first ones first.
  void setSpeakers(std::vector<std::string> userIds);
  /// Ends the screen connections, and has the next ones carry this user's screen. Empty: nobody shares.
  void setSharer(std::string userId);
  const std::string& sharer() const { return sharer_; }

  /// Replaces a down-stream.
  void offer(const std::string& userId, Medium medium, std::function<void(Offer)> offered);
  /// Answers the offer of an up-stream or the data channel. Only a restart from the same connection keeps the old one.
  void answer(const std::string& userId, Medium medium, std::string offer, bool restart, Peer::Described answered);
  /// Null when there is no such connection.
  Peer* peer(const std::string& userId, Medium medium, Direction direction);

  /// Takes `send` as the user's open "receiveChannel", and sends the slot map.
  void openChannel(const std::string& userId, SendPacket send);
  void receivePacket(const std::string& userId, const std::string& packet);
  /// Counts the user among the active speakers, and tells everybody.
  void reportSpeaking(const std::string& userId);

 private:
  using Clock = std::chrono::steady_clock;

  struct Participant {
    std::map<Medium, std::shared_ptr<Feed>> feeds;
    /// Those of the video are the stage's, then the grid's.
    std::map<Medium, std::vector<Slot>> slots;
    std::map<std::pair<Medium, Direction>, std::shared_ptr<Peer>> peers;
    Streams gridStreams;
    SendPacket send;
    platform::Attachment voiceDetector;
  };

  void addSlots(Participant& participant, Medium medium, const std::string& name, int count) const;
  std::span<Slot> stageOf(Participant& participant) const;
  std::span<Slot> gridOf(Participant& participant) const;
  void carry(Slot& slot, const std::string& userId, Medium medium);
  void assign(std::span<Slot> slots, const std::string& receiverId, Medium medium);
  /// Brings all slots up to date and sends the slot maps.
  void refresh();
  Peer::Events upStreamEvents(const std::string& userId, Medium medium);

  std::shared_ptr<Loop> loop_;
  std::shared_ptr<platform::MediaEngine> engine_;
  Slots slots_;
  std::map<std::string, Participant> participants_;
  std::vector<std::string> speakers_;
  std::map<std::string, Clock::time_point> lastHeard_;
  std::string sharer_;
};

}  // namespace halvane::standin
