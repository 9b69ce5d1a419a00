#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "standin/json.h"
#include "standin/media/media_server.h"
#include "standin/messaging.h"
#include "standin/settings.h"
#include "standin/tokens.h"

namespace halvane::standin {

/// The bit numbers of a user's permissions that the server looks at.
enum class Permission {
  Start = 0,
  End = 1,
  AnswerSpeakRequests = 3,
  Mute = 4,
  Ring = 5,
  RingAll = 6,
  ShareScreen = 8,
  EndScreenShare = 9,
  Silent = 14,
  SkipWaitingRoom = 16,
  AnswerJoinRequests = 17,
  JoinApproved = 18,
  Spotlight = 20,
};

/// The server's clock, in milliseconds since 1970.
std::int64_t now();

int aclOf(const Member& member);
bool holds(const Member& member, Permission permission);

enum class Phase { Scheduled, Active, Ended };

/// What the moderators have set for the running meeting.
struct Moderation {
  bool allMuted = false;
  bool unmuteRestricted = false;
  std::vector<std::string> spotlight;
  bool restrictSpeakersVideo = true;
};

/// The one conference of a server: its state, and the ways to tell its members. It lives on the loop.
class Conference {
 public:
  Conference(HttpsServer& server, ConferenceSettings initial, std::shared_ptr<platform::MediaEngine> engine,
             std::string stun);

  Member& add(User user);
  /// Null for an unknown id.
  Member* find(const std::string& userId);
  const Member* host() const;
  template <class Predicate>
  std::vector<std::string> idsOf(Predicate predicate) const {
    std::vector<std::string> ids;
    for (const auto& member : members) {
      if (predicate(member)) ids.push_back(member.id());
    }
    return ids;
  }
  std::vector<std::string> idsIn(Presence presence) const;
  std::vector<std::string> coHostIds() const;

  void begin();
  void markJoined(Member& member);
  /// Gives the stage to those in the spotlight, then to the others who may speak, in the order of their registration.
  void arrangeStage();

  /// Sends an event, with the keys that all events have where it lacks them.
  void tell(const std::string& userId, json::object event);
  /// Tells those who have joined.
  void announce(const json::object& event, const std::string& exceptUserId = "");

  ConferenceSettings settings;
  const std::string stunUrl;
  Tokens tokens;
  Messaging messaging;
  MediaServer media;
  std::deque<Member> members;
  Phase phase = Phase::Scheduled;
  std::int64_t startTime = 0;
  Moderation moderation;
  std::function<void(const json::object& batch)> eventLogListener;

 private:
  std::unordered_map<std::string, Member*> membersById_;
  std::int64_t lastMessageTime_ = 0;
};

}  // namespace halvane::standin
