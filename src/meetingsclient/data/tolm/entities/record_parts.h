/*
 * Describes the small values that several push records embed: ICE candidates, video grid pages,
 * co-hosts, and a member's microphone and camera. Each struct has a key table beside it, so a
 * record that includes this header can nest the type without describing it again. A change to a
 * key here reaches all those records at once.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/fields.h"
#include "records/ordered_map.h"

// Values that occur in several push records.
namespace halvane {

/// One ICE candidate of the server.
struct RemoteIceCandidatesResponse {
  // Counts media sections from zero, so 1 means the second m= line of the SDP. `sdpMid` names the
  // section by its tag instead, and WebRTC needs at least one of the two.
  std::optional<std::int32_t> sdpMLineIndex;
  std::optional<std::string> candidate;
  std::optional<std::string> sdpMid;

  bool operator==(const RemoteIceCandidatesResponse&) const = default;
};

template <>
inline constexpr auto fields<RemoteIceCandidatesResponse> =
    Fields{
        Field{"sdpMLineIndex", &RemoteIceCandidatesResponse::sdpMLineIndex},
        Field{"candidate", &RemoteIceCandidatesResponse::candidate}.presenceOnly(),
        Field{"sdpMid", &RemoteIceCandidatesResponse::sdpMid}.presenceOnly(),
    }
        .inBraces();

struct VideoGridPageDetailsResponse {
  std::optional<std::int32_t> count;
  // Two levels: an integer key selects a page, and each page maps strings to strings.
  std::optional<OrderedMap<std::int32_t, OrderedMap<std::string, std::string>>> pages;

  bool operator==(const VideoGridPageDetailsResponse&) const = default;
};

template <>
inline constexpr auto fields<VideoGridPageDetailsResponse> =
    Fields{
        Field{"count", &VideoGridPageDetailsResponse::count},
        Field{"pages", &VideoGridPageDetailsResponse::pages},
    }
        .inBraces();

struct CoHostsDetailsResponse {
  std::optional<std::vector<std::string>> userIds;
  std::optional<std::int64_t> time;

  bool operator==(const CoHostsDetailsResponse&) const = default;
};

template <>
inline constexpr auto fields<CoHostsDetailsResponse> =
    Fields{
        Field{"userIds", &CoHostsDetailsResponse::userIds},
        Field{"time", &CoHostsDetailsResponse::time},
    }
        .inBraces();

/// A member's microphone.
struct MemberAudioResponse {
  // Separate from `muted`, so all four combinations can occur. The key is "unmuteRestricted".
  bool unMuteRestricted = false;
  bool muted = false;
  std::optional<std::int64_t> time;

  bool operator==(const MemberAudioResponse&) const = default;
};

template <>
inline constexpr auto fields<MemberAudioResponse> =
    Fields{
        Field{"unmuteRestricted", &MemberAudioResponse::unMuteRestricted},
        Field{"muted", &MemberAudioResponse::muted},
        Field{"time", &MemberAudioResponse::time},
    }
        .inBraces();

/// A member's camera.
struct MemberVideoResponse {
  // Has no time of its own, unlike the microphone state.
  bool muted = false;

  bool operator==(const MemberVideoResponse&) const = default;
};

template <>
inline constexpr auto fields<MemberVideoResponse> =
    Fields{
        Field{"muted", &MemberVideoResponse::muted},
    }
        .inBraces();

}  // namespace halvane
