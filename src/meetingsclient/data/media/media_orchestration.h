#pragma once

#include <array>

#include "meetingsclient/data/session.h"

namespace halvane {

/// A down-stream's offer as a push event carries it.
struct RemoteOffer {
  std::string sdp;
  std::vector<IceCandidate> candidates;
};

/// Starts the media connections, carries their signalling to the server, and keeps their reconnecting flags.
/// A signalling call that fails is not repeated here: the connections and the retry tasks ask again by themselves.
class MediaOrchestration {
 public:
  using Mode = MediaConnectionMode;

  explicit MediaOrchestration(Session& session) : session_(session) {}

  /// Starts nothing without the device's permission. A missing track is logged, unless `ignoreMissingTrack`.
  void startUpStream(Mode mode, Category category, bool ignoreMissingTrack = false);
  /// Starts the up-streams of the microphone and the camera that are on, the camera's only if video is allowed.
  void startUpStreamsThatAreOn(Category category, bool ignoreMissingTrack);
  /// `sharerId` is for the screen share.
  void startDownStream(Mode mode, RemoteOffer offer, Category category, std::string sharerId = {});
  void startDataChannelConnection(Category category);

  // These end a connection on purpose, so that it no longer counts as reconnecting.
  void endUpStream(Mode mode, Category category, bool keepTracks);
  void endDownStream(Mode mode);
  /// Takes the user's own screen share and its connection down.
  void endOwnScreenShare(Category category);

  /// Applies the server's answer to an up-stream or to the data channel, and starts sending the local candidates.
  void setAnswerSDP(MeetingConnectionMode mode, std::string answerSdp, std::vector<IceCandidate> candidates);
  /// Lets a down-stream apply the candidates that came with its offer, and starts sending the local ones.
  void setRemoteIceCandidates(MeetingConnectionMode mode);

 private:
  using Events = Reader<OndriMeetingsMediaData>;

  /// The tasks that follow one connection, and its flag.
  struct Link {
    Link(const Scope& parent, Value<bool>& flag) : tasks(parent, parent.executor()), isReconnecting(flag) {}

    /// Sets the flag if `operation` says anything of it.
    void track(MediaConnectionOperation operation);
    void end();

    const Scope tasks;
    Value<bool>& isReconnecting;
  };

  Link& up(Mode mode) { return upStreams_.at(static_cast<std::size_t>(mode)); }
  Link& down(Mode mode) { return downStreams_.at(static_cast<std::size_t>(mode)); }
  void follow(Link& link, Task<> task) { link.tasks.launch(keeping(session_.owner.lock(), std::move(task))); }

  Task<> followUpStream(Mode mode, Events events, Category category);
  Task<> followDownStream(Mode mode, Events events, Category category, std::string sharerId);
  Task<> followDataChannel(Events events, Category category);

  /// `onRestartAccepted` runs if the offer is one of a reconnection and the server takes it.
  Task<> sendOffer(MeetingConnectionMode mode, Signal offer, Category category,
                   std::function<void()> onRestartAccepted);
  Task<> askForNewOffer(Mode mode, Category category, std::string sharerId);
  Task<> listSharedScreen(std::string sharerId, Session::Text streamId);
  CandidateSender candidateSender(MeetingConnectionMode mode, bool isUpstream);

  Session& session_;
  std::array<Link, 3> upStreams_{{{session_.scope, session_.state.isAudioUpStreamReconnecting},
                                  {session_.scope, session_.state.isVideoUpStreamReconnecting},
                                  {session_.scope, session_.state.isScreenShareUpStreamReconnecting}}};
  std::array<Link, 3> downStreams_{{{session_.scope, session_.state.isAudioDownStreamReconnecting},
                                    {session_.scope, session_.state.isVideoDownStreamReconnecting},
                                    {session_.scope, session_.state.isScreenShareDownStreamReconnecting}}};
  Link dataChannel_{session_.scope, session_.state.isDataChannelReconnecting};
};

}  // namespace halvane
