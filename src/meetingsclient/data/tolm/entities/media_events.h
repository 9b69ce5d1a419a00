#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "meetingsclient/data/tolm/entities/push_record.h"
#include "records/ordered_map.h"

// The events that adjust the media of a running meeting.
namespace halvane {

/// The messaging session `sessionId` is to set up the marked streams anew.
struct HandleReInitResponse : PushRecord {
  struct UpStreamResponse {
    bool audio = false;
    bool video = false;
    bool screen = false;

    bool operator==(const UpStreamResponse&) const = default;
  };
  using DownStreamResponse = UpStreamResponse;

  std::optional<std::string> module;
  std::optional<UpStreamResponse> upStream;
  std::optional<DownStreamResponse> downStream;
  std::optional<std::string> sessionId;

  bool operator==(const HandleReInitResponse&) const = default;
};

template <>
inline constexpr auto fields<HandleReInitResponse::UpStreamResponse> = [] {
  using R = HandleReInitResponse::UpStreamResponse;
  return Fields{
      Field{"audio", &R::audio},
      Field{"video", &R::video},
      Field{"screen", &R::screen},
  }
      .inBraces();
}();

template <>
inline constexpr auto fields<HandleReInitResponse> =
    Fields{
        kConferenceIdField,
        Field{"module", &HandleReInitResponse::module},
        Field{"upStream", &HandleReInitResponse::upStream},
        Field{"downStream", &HandleReInitResponse::downStream},
        Field{"sessionId", &HandleReInitResponse::sessionId},
        kMessageTimeField,
        kActionIdField,
    }
        .inBraces();

/// Media servers were allocated to a member.
struct HandleAllocatedIPDetailsResponse : PushRecord {
  /// For each media server's IP address, the URL through which to test it.
  std::optional<OrderedMap<std::string, std::string>> addressMap;
  std::optional<std::string> module;
  std::optional<std::string> userId;

  bool operator==(const HandleAllocatedIPDetailsResponse&) const = default;
};

template <>
inline constexpr auto fields<HandleAllocatedIPDetailsResponse> =
    Fields{
        kConferenceIdField,
        Field{"addressMap", &HandleAllocatedIPDetailsResponse::addressMap},
        Field{"module", &HandleAllocatedIPDetailsResponse::module},
        Field{"userId", &HandleAllocatedIPDetailsResponse::userId},
        kMessageTimeField,
        kActionIdField,
    }
        .inBraces();

/// Entries of the stage map were added or changed.
struct HandleStageIdMapUpdateResponse : PushRecord {
  std::optional<std::string> module;
  /// Which member each contributing source of the stage video carries.
  std::optional<OrderedMap<std::int64_t, std::string>> stageIdMap;

  bool operator==(const HandleStageIdMapUpdateResponse&) const = default;
};

template <>
inline constexpr auto fields<HandleStageIdMapUpdateResponse> =
    Fields{
        kConferenceIdField,
        kMessageTimeField,
        Field{"module", &HandleStageIdMapUpdateResponse::module},
        Field{"stageIdMap", &HandleStageIdMapUpdateResponse::stageIdMap},
        kActionIdField,
    }
        .inBraces();

}  // namespace halvane
