#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace halvane::standin {

/// Every credential that the server hands out begins with this, so that one search finds any of them in a log.
inline constexpr std::string_view kSecretPrefix = "secret-";

enum class Role { Host, CoHost, Participant };

struct User {
  std::string name;
  Role role = Role::Participant;
  /// A listener, who sends nothing until a request to speak is granted.
  bool silent = false;
  bool guest = false;
  bool skipsWaitingRoom = false;
  /// Permission bits in place of those of the role, until the role changes.
  std::optional<int> acl;
};

/// What a host application needs to begin a user's session. They can be used any number of times.
struct Credentials {
  std::string userId;
  std::string callKey;
  std::string clientOtp;
  std::string authorization;
};

/// The bits of a conference's restriction set.
enum Restriction : int {
  kWaitingRoom = 1 << 0,
  kMuteAll = 1 << 1,
  kNoUnmutingAudio = 1 << 2,
  kNoUnmutingVideo = 1 << 3,
  kScreenShareOnRequest = 1 << 4,
  kNoCoHosts = 1 << 5,
  kNoScreenShare = 1 << 6,
  kNoVideo = 1 << 7,
};

struct TurnSettings {
  /// One list of URLs for each server, in the order in which clients try them. Empty: the stand-in's STUN responder.
  std::vector<std::vector<std::string>> servers;
  std::string userName = std::string(kSecretPrefix) + "turn-user";
  std::string credential = std::string(kSecretPrefix) + "turn-credential";
};

struct StatisticsSettings {
  std::chrono::milliseconds interval{1000};
  int samplesPerReport = 10;
};

/// How many streams each participant is offered.
struct Slots {
  int audio = 3;
  int stage = 3;
  int grid = 8;
};

struct ConferenceSettings {
  std::string id = "conference-1";
  /// Until whoever starts the meeting gives it one.
  std::string title = "Meeting";
  /// `Restriction` bits.
  int restrictions = 0;
  bool recording = false;
  /// The flags of "globalsettings" that are on.
  std::set<std::string> features{"IS_COHOST_ENABLED",    "IS_EVENTS_LOG_ENABLED", "IS_GRID_SUBSCRIBER_ENABLED",
                                 "IS_GRID_VIEW_ENABLED", "IS_MUTE_ALL_ENABLED",   "IS_MUTE_USER_ENABLED",
                                 "IS_SPOTLIGHT_ENABLED"};
  /// Only announced: the server does not end the meeting by itself.
  std::optional<std::chrono::milliseconds> timeLimit;
  std::vector<int> minutesOfWarnings{10, 5};
  /// Without them, clients report no statistics.
  std::optional<StatisticsSettings> statistics;
  TurnSettings turn;
  Slots slots;
};

/// A user's standing. The numbers are those on the wire.
enum class Presence { YetToJoin, Joined, Left, Waiting, Approved, Rejected };

/// What the server knows of a user.
struct Member : User {
  Credentials credentials;
  /// Counts the users from 1.
  int number = 0;
  Presence presence = Presence::YetToJoin;
  bool approved = false;
  bool audioMuted = false;
  bool videoMuted = false;
  bool unmuteRestricted = false;
  bool handRaised = false;
  std::int64_t firstJoinedTime = 0;
  std::int64_t joinedTime = 0;

  const std::string& id() const { return credentials.userId; }

  void changeRole(Role next) {
    role = next;
    acl.reset();
  }
};

}  // namespace halvane::standin
