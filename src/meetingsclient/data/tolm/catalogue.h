#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <halvane/enums.h>

namespace halvane {

/// The push events, each spelled as the server spells its "opr".
enum class Opr {
  handleConferenceStart,
  handleOfferSDP,
  handleAnswerSDP,
  setRemoteIceCandidates,
  handleNewUserCreation,
  handleUserIn,
  handleUserOut,
  handleStageIdMapUpdate,
  handleAVStatus,
  handleMuteAllStatus,
  handleUnmuteRestrictionStatus,
  handleScreenShareEnd,
  handleConferenceEnd,
  handleInvalidParticipant,
  handleParticipantLimitExceeded,
  handleSwitchedMemberType,
  handleReplacedHost,
  handleUpdateUserInfo,
  handleRecordingStart,
  handleRecordingStop,
  handleApprovedJoinRequest,
  handleRejectedJoinRequest,
  handleRequestToJoin,
  handleNewSpeakerRequest,
  handleCancelledSpeakerRequest,
  handleApprovedSpeakerRequest,
  handleDeniedSpeakerRequest,
  handleModifiedCohosts,
  handleUserAddedInSpotLight,
  handleUsersAddedInSpotLight,
  handleUserRemovedFromSpotLight,
  handleSpotLightConfigUpdate,
  handleSpotLightDisabled,
  handleUpdateConferenceTitle,
  startRingingAll,
  stopRingingAll,
  startRinging,
  stopRinging,
  declineCall,
  handleAllocatedIPDetails,
  handleUpdateConferenceACL,
  handleReinit,
  handleRemoveUser,
};

/// A decoded push event, with what can be asked of it without knowing its record's type.
struct PushEvent {
  /// Throws `std::bad_any_cast` unless `R` is the record of `opr`.
  template <class R>
  const R& as() const {
    return std::any_cast<const R&>(record);
  }

  /// The same, for a reader that may move from it.
  template <class R>
  R&& take() {
    return std::move(std::any_cast<R&>(record));
  }

  /// The record's text form, which shows no secret.
  std::string text() const { return print(*this); }

  /// The action id as a number. Throws if it is present and spells none.
  std::optional<std::int64_t> actionNumber() const;

  Opr opr{};
  std::optional<std::string> conferenceId;
  std::optional<std::string> actionId;
  std::any record;
  std::string (*print)(const PushEvent&) = nullptr;
};

/// Reads `message` into the record of the event `opr`. Absent for an unknown name. Throws `JsonError`.
std::optional<PushEvent> decodePushEvent(std::string_view opr, std::string_view message);

}  // namespace halvane
