/*
 * Declares the calls to the conference server and the small structs that bundle their arguments. A
 * caller fills in an Entrance, a Signal, a CandidateBatch or a Mute where the call needs one, and
 * awaits the returned task to send the request and get its response. The calls all go through a
 * single handler, which the class owns and builds from the settings given to its constructor. Most
 * replies have nothing to read beyond the outcome, and Call is the short name for that type.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <halvane/vocabulary.h>

#include "meetingsclient/data/remote/api_handler.h"
#include "meetingsclient/data/remote/entities/meeting_responses.h"
#include "meetingsclient/data/remote/entities/token_responses.h"

namespace halvane {

/// How the user enters a meeting, by starting or by joining it.
struct Entrance {
  // Without a value, the request has no dname key.
  std::optional<std::string> displayName;
  /// The messaging session's id.
  std::string sessionId;
  // An empty map is left out of the request, as is an empty ipVersion.
  JsonObject addressMap;
  std::string ipVersion;
  ActionId actionId;
  // This and the camera flag are inverted on the way out, so the defaults enter the meeting with
  // both muted.
  bool isMicrophoneOn = false;
  bool isCameraOn = false;
  // Selects the default_view that is sent: grid if true, smart_conf if false.
  bool isGridTheDefault = false;
};

// Used by startMeeting only. Both flags are sent even when false, so the server gets an explicit
// value.
struct StartOptions {
  bool isGridSubscriberEnabled = false;
  bool isStageRewriteEnabled = false;
};

/// An offer or an answer, with the first local candidate.
struct Signal {
  std::string sdp;
  std::optional<std::string> iceCandidate;
  // Marks an offer as a restart and takes precedence over retry. Answers do not use it.
  bool reconnection = false;
  // Turns an answer into a restart. An offer becomes a reinit, unless it is a reconnection or
  // belongs to the data channel.
  bool retry = false;
};

// Candidates that go out together in one request, in contrast to the single one inside a Signal.
struct CandidateBatch {
  std::vector<std::string> candidates;
  bool isUpstream = false;
  // Has an effect only together with isUpstream; a downstream batch is sent as init either way.
  bool reconnection = false;
};

/// Mutes, or asks to unmute.
struct Mute {
  bool muted = false;
  // Sent with every mute request, so leaving it at its default sends an explicit false and not a
  // missing key.
  bool unmuteRestricted = false;
};

using Call = Task<Response<EmptyResponse>>;

/// The calls of the conference server. Each copies its arguments, is sent when it is awaited, and reports every
/// failure in its response. Any thread may use it, and it must outlive its calls.
class MeetingsAPIDataSource {
 public:
  using Text = const std::string&;
  using OptionalText = const std::optional<std::string>&;
  using Texts = std::vector<std::string>;

  explicit MeetingsAPIDataSource(MeetingsAPIHandler::Settings settings) : handler_(std::move(settings)) {}

  // Returns the handler itself and not a copy, so changes made through it affect later calls. The
  // reference is valid only as long as this object.
  MeetingsAPIHandler& handler() { return handler_; }

  // The session.
  Task<Response<ClientTokenResponse>> getClientTokenAfterValidation(Text userId, Text callKey, Text clientOtp,
                                                                    Text accessKey) const;
  /// Takes the user id, the refresh token and the call key from the token cache's arguments.
  Task<Response<UpdateClientTokenResponse>> updateClientToken(const Texts& refreshArguments) const;
  Task<Response<GetParticipantsDetailsResponse>> getParticipantsDetails(Text conferenceId) const;
  Task<Response<MeetingDetailsResponse>> getMeetingDetails(Text conferenceId, Text ipVersion) const;
  Call startMeeting(Text conferenceId, Text title, const Entrance& entrance, StartOptions options) const;
  Call joinMeeting(Text conferenceId, const Entrance& entrance, MemberType memberType) const;
  Task<Response<RequestToJoinResponse>> requestToJoinMeeting(Text conferenceId, OptionalText displayName,
                                                             Text sessionId) const;
  /// Asks again for the offers that confirm a start.
  Call retry(Text conferenceId) const;
  // A host id is optional; without one the request goes out with no body.
  Call leaveMeeting(Text conferenceId, Text sessionId, ActionId actionId, OptionalText hostId) const;
  Call endMeeting(Text conferenceId, ActionId actionId) const;
  Call sendClientLogs(Text conferenceId, JsonObject body) const;
  Call ipDetails(Text conferenceId, Text ipVersion) const;

  // Media signalling.
  Call sendOfferSDP(Text conferenceId, MeetingConnectionMode mode, const Signal& offer, ActionId actionId) const;
  Call sendAnswerSDP(Text conferenceId, MeetingConnectionMode mode, const Signal& answer, ActionId actionId) const;
  Call sendScreenShareAnswerSDP(Text conferenceId, Text peerId, const Signal& answer, ActionId actionId) const;
  Call sendIceCandidates(Text conferenceId, MeetingConnectionMode mode, const CandidateBatch& batch,
                         ActionId actionId) const;
  Call sendScreenShareIceCandidates(Text conferenceId, Text peerId, const CandidateBatch& batch,
                                    ActionId actionId) const;
  // The session id is that of the messaging session, as in Entrance, and is not part of the body.
  Call sendReconnection(Text conferenceId, MeetingConnectionMode mode, Text sessionId, ActionId actionId) const;
  Call sendScreenShareReconnection(Text conferenceId, Text peerId, Text sessionId, ActionId actionId) const;
  Call startScreenShare(Text conferenceId, const Signal& offer, ActionId actionId) const;
  Call stopScreenShare(Text conferenceId, ActionId actionId) const;
  Call endScreenShare(Text conferenceId, Text peerId) const;
  Call sendAVStatus(Text conferenceId, AVStatusMode mode, bool muted, ActionId actionId) const;
  Call disableVideo(Text conferenceId, ActionId actionId) const;
  Call enableVideo(Text conferenceId, ActionId actionId) const;

  // Moderation.
  Call assignHost(Text conferenceId, Text userId, OptionalText sessionId) const;
  Call makeCoHost(Text conferenceId, Text userId) const;
  Call removeCoHost(Text conferenceId, Text userId) const;
  // The user list may have any length, but a single user is sent to a different path than several.
  Call bringToSpotlight(Text conferenceId, const Texts& userIds, bool restrictSpeakersVideo, ActionId actionId) const;
  Call removeFromSpotlight(Text conferenceId, Text userId, ActionId actionId) const;
  // The flag has the opposite sense of restrictSpeakersVideo in bringToSpotlight: true here is
  // sent as a restriction of false.
  Call configureOtherSpeakersVisibilityInSpotlight(Text conferenceId, bool showOtherSpeakers, ActionId actionId) const;
  Call disableSpotlight(Text conferenceId, ActionId actionId) const;
  // An empty excludedIds is allowed and sends no exclusions.
  Call muteAllOrAskUnMuteAll(Text conferenceId, Mute mute, const Texts& excludedIds, ActionId actionId) const;
  Call muteOrAskUnMute(Text conferenceId, Text userId, Mute mute, ActionId actionId) const;
  Call restrictOrUnRestrictUnMute(Text conferenceId, bool unmuteRestricted, const Texts& excludedIds,
                                  ActionId actionId) const;

  // Requests and ringing.
  Call approveJoinRequest(Text conferenceId, Text userId) const;
  Call rejectJoinRequest(Text conferenceId, Text userId) const;
  Call approveSpeakRequest(Text conferenceId, Text userId) const;
  Call rejectSpeakRequest(Text conferenceId, Text userId) const;
  Call approveAllJoinRequest(Text conferenceId, const Texts& userIds) const;
  Call rejectAllJoinRequest(Text conferenceId, const Texts& userIds) const;
  Call requestToSpeak(Text conferenceId, Text sessionId) const;
  Call cancelRequestToSpeak(Text conferenceId) const;
  Call ringAll(Text conferenceId) const;
  Call cancelRingAll(Text conferenceId) const;
  Call ringUser(Text conferenceId, Text userId) const;
  Call cancelRingUser(Text conferenceId, Text userId) const;

 private:
  // The common way out for calls with an empty response; the operation is the name under which the
  // handler gets the call.
  Call send(std::string operation, ApiCall call) const;

  // Held by value, so it ends with this object, which is why the object must stay alive while
  // calls are running.
  MeetingsAPIHandler handler_;
};

}  // namespace halvane
