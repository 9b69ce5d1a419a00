/*
 * Describes the push records that follow a request to join a meeting or to speak in it: the
 * request itself and then its outcome. Joining uses one record whose status tells the cases apart,
 * while speaking has a separate type for a new, cancelled, approved or denied request. Each type
 * adds the ids it needs to the shared PushRecord fields and has a table for its keys and its log
 * form.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "meetingsclient/data/tolm/entities/push_record.h"

// The events about requests to join and to speak.
namespace halvane {

/// `userId` asks to be let in, or the requests of `userIds` were approved or rejected.
struct HandleJoinRequestResponse : PushRecord {
  /// "APPROVED", "REJECTED" or "IN_WAITING_ROOM".
  std::optional<std::string> currentStatus;
  std::optional<std::string> module;
  // Nothing in the type ties this list or `userId` to a status. Look at `currentStatus` first,
  // then check that the member it calls for was sent.
  std::optional<std::vector<std::string>> userIds;
  std::optional<std::string> userId;

  bool operator==(const HandleJoinRequestResponse&) const = default;
};

template <>
inline constexpr auto fields<HandleJoinRequestResponse> =
    Fields{
        kConferenceIdField,
        Field{"currentStatus", &HandleJoinRequestResponse::currentStatus},
        kMessageTimeField,
        Field{"module", &HandleJoinRequestResponse::module},
        Field{"userIds", &HandleJoinRequestResponse::userIds},
        Field{"userId", &HandleJoinRequestResponse::userId},
        kActionIdField,
    }
        .inBraces();

// The only speaker record here that also has a session id for the user; the cancelled, approved
// and denied ones name the user alone.
struct HandleNewSpeakerRequestResponse : PushRecord {
  std::optional<std::string> module;
  std::optional<std::string> requesterId;
  std::optional<std::string> requesterSessionId;

  bool operator==(const HandleNewSpeakerRequestResponse&) const = default;
};

// The table lists messageTime ahead of module, but the printedAs string puts module first. The
// string sets the order for logs, and the other speaker tables follow the same pattern.
template <>
inline constexpr auto fields<HandleNewSpeakerRequestResponse> =
    Fields{
        kConferenceIdField,
        kMessageTimeField,
        Field{"module", &HandleNewSpeakerRequestResponse::module},
        Field{"requesterId", &HandleNewSpeakerRequestResponse::requesterId},
        Field{"requesterSessionId", &HandleNewSpeakerRequestResponse::requesterSessionId},
        kActionIdField,
    }
        .inBraces()
        .printedAs("conferenceId module messageTime requesterId requesterSessionId actionId");

struct HandleCancelledSpeakerRequestResponse : PushRecord {
  std::optional<std::string> module;
  std::optional<std::string> cancelledUserId;

  bool operator==(const HandleCancelledSpeakerRequestResponse&) const = default;
};

template <>
inline constexpr auto fields<HandleCancelledSpeakerRequestResponse> = [] {
  using R = HandleCancelledSpeakerRequestResponse;
  return Fields{
      kConferenceIdField, kMessageTimeField, Field{"module", &R::module}, Field{"cancelledUserId", &R::cancelledUserId},
      kActionIdField,
  }
      .inBraces()
      .printedAs("conferenceId module messageTime cancelledUserId actionId");
}();

// Carries two identities for one speaker: approvedUserId for the user and stageUserId for the
// stage. The latter is a 64-bit integer, the same type as the keys of `stageIdMap` in the offer
// and start events.
struct HandleApprovedSpeakerRequestResponse : PushRecord {
  std::optional<std::string> module;
  std::optional<std::string> approvedUserId;
  /// A stage id, not a user id.
  std::optional<std::int64_t> stageUserId;

  bool operator==(const HandleApprovedSpeakerRequestResponse&) const = default;
};

template <>
inline constexpr auto fields<HandleApprovedSpeakerRequestResponse> = [] {
  using R = HandleApprovedSpeakerRequestResponse;
  // stageUserId is marked hidden and is left out of the printedAs string, so the two must be
  // changed together if it is ever to appear in logs.
  return Fields{
      kConferenceIdField,
      kMessageTimeField,
      Field{"module", &R::module},
      Field{"approvedUserId", &R::approvedUserId},
      Field{"stageUserId", &R::stageUserId}.hidden(),
      kActionIdField,
  }
      .inBraces()
      .printedAs("conferenceId module messageTime approvedUserId actionId");
}();

// Has the same shape as the cancelled record but its own id key, "deniedUserId", so the two tables
// are not interchangeable.
struct HandleDeniedSpeakerRequestResponse : PushRecord {
  std::optional<std::string> module;
  std::optional<std::string> deniedUserId;

  bool operator==(const HandleDeniedSpeakerRequestResponse&) const = default;
};

template <>
inline constexpr auto fields<HandleDeniedSpeakerRequestResponse> =
    Fields{
        kConferenceIdField,
        kMessageTimeField,
        Field{"module", &HandleDeniedSpeakerRequestResponse::module},
        Field{"deniedUserId", &HandleDeniedSpeakerRequestResponse::deniedUserId},
        kActionIdField,
    }
        .inBraces()
        .printedAs("conferenceId module messageTime deniedUserId actionId");

}  // namespace halvane
