#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <halvane/export.h>
#include <halvane/json_settings.h>
#include <halvane/record.h>

// The two answers of the conference server that a host can read and write itself. `fromJson` throws
// `OndriMeetingsClientException` for a text that does not fit.
namespace halvane {

struct HALVANE_EXPORT ClientStatsResponse {
  static ClientStatsResponse fromJson(std::string_view text);
  std::string toJson() const;

  /// How many samples go into one report.
  std::optional<std::int32_t> statsMaxSize;
  /// Milliseconds between two samples.
  std::optional<std::int64_t> statsInterval;

  bool operator==(const ClientStatsResponse&) const = default;
};

struct HALVANE_EXPORT GetParticipantsDetailsResponse {
  static GetParticipantsDetailsResponse fromJson(std::string_view text);
  std::string toJson() const;

  std::optional<JsonArrayText> participantList;

  bool operator==(const GetParticipantsDetailsResponse&) const = default;
};

}  // namespace halvane
