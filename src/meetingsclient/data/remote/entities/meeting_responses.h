#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <halvane/responses.h>

#include "records/json.h"
#include "records/ordered_map.h"

namespace halvane {

/// The answer of a call whose body, if it has one, is of no use.
struct EmptyResponse {
  bool operator==(const EmptyResponse&) const = default;
};

template <>
inline constexpr auto fields<EmptyResponse> = Fields{}.inBraces();

struct CreatorDetailsResponse {
  std::optional<std::string> id;

  bool operator==(const CreatorDetailsResponse&) const = default;
};

template <>
inline constexpr auto fields<CreatorDetailsResponse> =
    Fields{
        Field{"id", &CreatorDetailsResponse::id},
    }
        .inBraces();

struct HostDetailsResponse {
  std::optional<std::string> name;
  std::optional<std::string> id;

  bool operator==(const HostDetailsResponse&) const = default;
};

template <>
inline constexpr auto fields<HostDetailsResponse> =
    Fields{
        Field{"name", &HostDetailsResponse::name},
        Field{"id", &HostDetailsResponse::id},
    }
        .inBraces();

struct MeetingDetailsResponse {
  std::optional<std::string> title;
  bool isStreaming = false;
  bool recording = false;
  std::optional<std::int32_t> layoutType;
  bool isActive = false;
  bool isScheduled = false;
  std::optional<std::string> type;
  std::optional<std::int32_t> speakerCount;
  std::optional<std::int32_t> mainSpeakerCount;
  std::optional<std::string> memberType;
  std::optional<CreatorDetailsResponse> creator;
  std::optional<std::string> mode;
  bool waitingRoomEnabled = false;
  std::optional<std::string> confId;
  std::optional<std::string> confKey;
  std::optional<HostDetailsResponse> host;
  std::optional<std::int64_t> startTime;
  std::optional<std::string> memberConnectionMode;
  bool skipWaitingRoom = false;
  std::optional<std::int32_t> gridLayoutSize;
  std::optional<OrderedMap<std::string, std::string>> addressMap;

  bool operator==(const MeetingDetailsResponse&) const = default;
};

template <>
inline constexpr auto fields<MeetingDetailsResponse> =
    Fields{
        Field{"title", &MeetingDetailsResponse::title},
        Field{"is_streaming", &MeetingDetailsResponse::isStreaming},
        Field{"recording", &MeetingDetailsResponse::recording},
        Field{"layout_type", &MeetingDetailsResponse::layoutType},
        Field{"is_active", &MeetingDetailsResponse::isActive},
        Field{"is_scheduled", &MeetingDetailsResponse::isScheduled},
        Field{"type", &MeetingDetailsResponse::type},
        Field{"speaker_count", &MeetingDetailsResponse::speakerCount},
        Field{"main_speaker_count", &MeetingDetailsResponse::mainSpeakerCount},
        Field{"member_type", &MeetingDetailsResponse::memberType},
        Field{"creator", &MeetingDetailsResponse::creator},
        Field{"mode", &MeetingDetailsResponse::mode},
        Field{"waitingroomenabled", &MeetingDetailsResponse::waitingRoomEnabled}.onNewLine(),
        Field{"conferenceId", &MeetingDetailsResponse::confId},
        Field{"conferencekey", &MeetingDetailsResponse::confKey},
        Field{"host", &MeetingDetailsResponse::host},
        Field{"start_time", &MeetingDetailsResponse::startTime},
        Field{"member_connection_mode", &MeetingDetailsResponse::memberConnectionMode},
        Field{"skipwaitingroom", &MeetingDetailsResponse::skipWaitingRoom},
        Field{"grid_layout_size", &MeetingDetailsResponse::gridLayoutSize},
        Field{"addressMap", &MeetingDetailsResponse::addressMap},
    }
        .inBraces();

template <>
inline constexpr auto fields<GetParticipantsDetailsResponse> = Fields{
    Field{"participantlist", &GetParticipantsDetailsResponse::participantList},
};

struct RequestToJoinResponse {
  std::optional<std::string> userDisplayName;
  std::optional<std::vector<std::string>> conferenceIds;

  bool operator==(const RequestToJoinResponse&) const = default;
};

template <>
inline constexpr auto fields<RequestToJoinResponse> =
    Fields{
        Field{"dname", &RequestToJoinResponse::userDisplayName},
        Field{"id", &RequestToJoinResponse::conferenceIds},
    }
        .inBraces();

}  // namespace halvane
