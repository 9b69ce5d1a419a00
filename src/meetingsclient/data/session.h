#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include <halvane/network_handler.h>

#include "meetingsclient/data/local/in_memory_data_source.h"
#include "meetingsclient/data/local/local_data_source.h"
#include "meetingsclient/data/messaging/messaging_channel.h"
#include "meetingsclient/data/remote/api_data_source.h"
#include "meetingsclient/data/remote/event_log/event_log.h"
#include "meetingsclient/webrtcconnection/media_connection_data_source.h"

namespace halvane {

/// What the host's configuration says before anything is known of the meeting.
struct SessionAddress {
  std::string baseUrl;
  std::string userAgent;
  std::string bundleId;
};

/// What the repository's collaborators share: the strand, the data sources, and the questions that all of them ask.
/// It belongs to that strand, but for what is thread-safe in the state and for building the store's reads.
class Session {
 public:
  using Text = std::optional<std::string>;

  explicit Session(SessionAddress sessionAddress);

  /// Launches a task of the session, which keeps the repository alive.
  Job launch(Task<> task) const { return scope.launch(keeping(owner.lock(), std::move(task))); }
  /// Lets `task` run beside the calling task, as its child. A failure is logged and ends only `task`.
  void alongside(Task<> task) const { launchChild(keeping(owner.lock(), std::move(task))); }

  /// `callback` for a lower layer to keep: it holds the repository weakly, and does nothing once that is gone.
  template <class F>
  auto weakly(F callback) const {
    return [weak = owner, callback]<class... Args>(Args&&... args) {
      if (const auto alive = weak.lock()) return callback(std::forward<Args>(args)...);
      return std::invoke_result_t<const F&, Args...>();
    };
  }

  // Each of these throws while its value is unknown.
  std::string conferenceId() const;
  std::shared_ptr<SessionConfiguration> configuration() const;
  std::string ownUserId() const;
  std::string messagingSessionId() const;

  /// Whether the configuration says yes to `question`; false without one.
  bool holds(bool (OndriMeetingsConfigurations::*question)() const) const;
  /// All flags are off while the server has sent none.
  GlobalSettings globalSettings() const;
  bool isOwnUser(const Text& userId) const;
  bool isOwnUserAmong(const std::vector<std::string>& userIds) const;
  /// An event that names no messaging session is for every one.
  bool isOwnMessagingSession(const Text& sessionId) const;
  bool isMessagingChannelConnected() const { return channel && channel->isConnected(); }

  /// Whether a member's microphone or camera is on. The server's word for the user's own may predate a switch.
  bool isMicrophoneOn(const std::string& userId, bool reported) const {
    return isOwnUser(userId) ? media->getMicStatus() : reported;
  }
  bool isCameraOn(const std::string& userId, bool reported) const {
    return isOwnUser(userId) ? media->getCameraStatus() : reported;
  }

  /// The host's name for a member, else the stored one. A lookup that fails is logged and gives none.
  Task<Text> resolveDisplayName(Text userId) const;
  /// Only the host's name.
  static Task<Text> askHostForName(std::string userId);

  const SessionAddress address;
  /// The repository.
  std::weak_ptr<const void> owner;
  const Scope scope{Executor::serial()};

  /// Shared with what outlives the session: a queued write, the leave call and the last log upload.
  const std::shared_ptr<SessionState> sharedState = std::make_shared<SessionState>(scope);
  SessionState& state = *sharedState;
  const std::shared_ptr<MeetingsAPIDataSource> api;
  MeetingsLocalDataSource store;
  const std::shared_ptr<OndriMeetingsMediaConnectionDataSource> media;
  OndriMeetingsNetworkHandler networkHandler;

  /// The handling of a member's arrival while it waits for the host's name, and what events said of the member
  /// meanwhile. They are newer than the arrival, which writes them over its own word.
  struct PendingArrival {
    Job job;
    MediaStatus status;
    std::optional<MemberRole> role;
    std::optional<MemberType> memberType;

    /// Keeps what `newer` says.
    void note(const MediaStatus& newer);
  };
  std::map<std::string, PendingArrival> pendingArrivals;
  /// Null unless an arrival of `userId` waits.
  PendingArrival* pendingArrivalOf(const std::string& userId);

  // Set by the initialisation.
  std::shared_ptr<MessagingChannel> channel;
  std::shared_ptr<PeerConnectionStats> peerConnectionStats;
  std::shared_ptr<OndriLogger> eventLogger;
};

using Configuration = OndriMeetingsConfigurations;

/// The data of a successful response. Throws a failure whole, as a `ResultException`.
template <class T>
std::optional<T> dataOrThrow(const Response<T>& response) {
  return dataOrThrow(toOndriMeetingsClientResultInternal(response));
}

/// Awaits a call whose answer nobody needs. The REST client logs a failure.
Task<> sendAndForget(Call call);

}  // namespace halvane
