/*
 * Describes the records of the pushes that take the user out of a meeting: its end, a session that
 * may not take part, and a meeting that is full. Each struct adds its own values to what
 * PushRecord holds, and its fields table binds JSON keys to members for decoding and printing. The
 * structs hold data only; acting on them is left to whoever reads the event.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "meetingsclient/data/tolm/entities/push_record.h"

// The events that end the user's part in a meeting.
namespace halvane {

// Words for the text form; the record keeps the number. An endreason of 9 stays 9 in endReason,
// and its word here is host_unavailable. The codes have gaps, so this is a lookup by code and not
// by position.
inline constexpr CodeWord kConferenceEndReasons[] = {
    {0, "api_triggered"}, {3, "user_rejoined"},    {4, "session_expired"},   {7, "negotiation_failure"},
    {8, "ttl_expired"},   {9, "host_unavailable"}, {10, "server_triggered"}, {14, "initiate_failed"},
};

struct HandleConferenceEndResponse : PushRecord {
  std::optional<std::string> module;
  std::optional<std::int64_t> endTime;
  std::optional<std::int32_t> endReason;

  // The defaulted comparison takes in the PushRecord base as well as the members above.
  bool operator==(const HandleConferenceEndResponse&) const = default;
};

template <>
inline constexpr auto fields<HandleConferenceEndResponse> =
    Fields{
        kConferenceIdField,
        Field{"module", &HandleConferenceEndResponse::module},
        Field{"endtime", &HandleConferenceEndResponse::endTime},
        Field{"endreason", &HandleConferenceEndResponse::endReason}.printedBy(wordOf<kConferenceEndReasons>),
        kMessageTimeField,
        kActionIdField,
    }
        .inBraces();

/// The messaging session `sessionId` may no longer take part.
struct HandleInvalidParticipantResponse : PushRecord {
  std::optional<std::string> sessionId;

  bool operator==(const HandleInvalidParticipantResponse&) const = default;
};

// The strings in Field are the JSON keys, while printedAs sets a separate order for the text form,
// with the conference first.
template <>
inline constexpr auto fields<HandleInvalidParticipantResponse> =
    Fields{
        Field{"sessionId", &HandleInvalidParticipantResponse::sessionId},
        kConferenceIdField,
        kMessageTimeField,
        kActionIdField,
    }
        .inBraces()
        .printedAs("conferenceId sessionId messageTime actionId");

/// The meeting has no room for the messaging session `sessionId`.
struct HandleParticipantLimitExceededResponse : PushRecord {
  std::optional<std::string> sessionId;
  // A plain bool has no absent state, unlike sessionId. A fresh record starts at false.
  bool switchToViewer = false;

  bool operator==(const HandleParticipantLimitExceededResponse&) const = default;
};

template <>
inline constexpr auto fields<HandleParticipantLimitExceededResponse> = [] {
  using R = HandleParticipantLimitExceededResponse;
  return Fields{
      kConferenceIdField,
      Field{"sessionId", &R::sessionId},
      Field{"switchToViewer", &R::switchToViewer},
      kMessageTimeField,
      kActionIdField,
  }
      .inBraces();
}();

}  // namespace halvane
