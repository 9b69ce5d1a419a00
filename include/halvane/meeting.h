/*
 * Carries the requested capture format, the meeting's description and the result of a reachability
 * test as plain records that compare field by field. An optional field can say that a value is
 * absent, while a plain `bool` or number starts as false or 0. Nothing here checks a range.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <halvane/record.h>

namespace halvane {

/// The capture format that the host asks for.
struct HALVANE_EXPORT VideoCaptureSpec {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t fps = 0;

  bool operator==(const VideoCaptureSpec&) const = default;
};

struct HALVANE_EXPORT CreatorDetails {
  std::optional<std::string> id;

  bool operator==(const CreatorDetails&) const = default;
};

struct HALVANE_EXPORT HostDetails {
  std::optional<std::string> name;
  std::optional<std::string> id;

  bool operator==(const HostDetails&) const = default;
};

/// The meeting as the server describes it.
struct HALVANE_EXPORT MeetingDetails {
  std::optional<std::string> title;
  bool isStreaming = false;
  bool recording = false;
  // Absent differs from 0 here, so test for a value before using the number.
  std::optional<std::int32_t> layoutType;
  bool isActive = false;
  std::optional<std::string> type;
  std::optional<std::int32_t> speakerCount;
  std::optional<std::int32_t> mainSpeakerCount;
  std::optional<std::string> memberType;
  std::optional<CreatorDetails> creator;
  std::optional<std::string> mode;
  bool waitingRoomEnabled = false;
  std::optional<std::string> confId;
  std::optional<std::string> confKey;
  std::optional<HostDetails> host;
  std::optional<std::int64_t> startTime;
  std::optional<std::string> memberConnectionMode;
  bool skipWaitingRoom = false;
  std::optional<std::int32_t> gridLayoutSize;

  bool operator==(const MeetingDetails&) const = default;
};

/// The outcome of testing which media servers can be reached.
struct HALVANE_EXPORT MediaServerReachabilityReport {
  enum class Status { INITIATED, COMPLETED, NOT_APPLICABLE };

  struct MediaServerIPState {
    // Inside this struct, `Status` means this enum and hides the report's own `Status`.
    enum class Status { ALLOWED, BLOCKED };

    std::string portName;
    std::string portNumber;
    std::string ipAddress;
    // Spelled out because `Status{}` would be `ALLOWED`, the entry numbered 0. An entry whose
    // status was never set thus reads as blocked.
    Status status = Status::BLOCKED;

    bool operator==(const MediaServerIPState&) const = default;
  };

  std::vector<MediaServerIPState> ipStates;
  // Tells a report without a test from a finished one that lists no servers, which an empty
  // `ipStates` alone cannot.
  Status testStatus = Status::NOT_APPLICABLE;

  bool operator==(const MediaServerReachabilityReport&) const = default;
};

}  // namespace halvane
