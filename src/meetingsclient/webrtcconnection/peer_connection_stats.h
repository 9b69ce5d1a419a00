#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <halvane/vocabulary.h>

#include "platform/media/statistics.h"
#include "records/json_value.h"
#include "records/ordered_map.h"
#include "runtime/clock.h"

namespace halvane {

/// Stream id to SSRC in decimal, in the server's order.
using StreamSsrcMap = OrderedMap<std::string, std::string>;
/// Stream id to the user whose video the stream carries.
using StreamUserMap = std::map<std::string, std::string>;

/// Samples the statistics of a session's media connections, and hands them to a sink in batches.
/// It is called, and calls its providers and its sink, on the session's strand.
class PeerConnectionStats {
 public:
  enum class ConnectionType { UP_STREAM, DOWN_STREAM };
  enum class MediaType { AUDIO, VIDEO, SCREEN };
  using Layout = MeetingLayout;
  using StatsReader = std::function<Task<std::optional<RtcStatsReport>>()>;

  /// Every provider must be set.
  struct Settings {
    std::string callId;
    std::string userId;
    /// The pause after each sample. 100 ms stands in for none.
    Duration statsInterval{};
    /// The number of samples in a report, at least one.
    std::int32_t statsMaxSize = 1;
    std::function<Layout()> layoutProvider;
    std::function<StreamSsrcMap()> audioStreamDetailsProvider;
    std::function<StreamSsrcMap()> videoStreamDetailsProvider;
    std::function<StreamUserMap()> stageDetailsProvider;
    std::function<StreamUserMap()> gridDetailsProvider;
    std::function<std::int64_t()> serverClock;
  };

  /// What a sample depends on, besides the connection's report.
  struct SampleContext {
    ConnectionType connectionType = ConnectionType::UP_STREAM;
    MediaType mediaType = MediaType::AUDIO;
    Layout layout = Layout::STAGE;
    StreamSsrcMap streamDetails;
    StreamUserMap stageDetails;
    StreamUserMap gridDetails;
  };

  PeerConnectionStats(const Scope& parent, Settings settings);

  /// Starts sampling a connection, in place of an earlier one of its kind.
  void setStatsGenerator(ConnectionType connectionType, MediaType mediaType, StatsReader statsReader);
  /// Sends the unfinished batch of that kind of connection, and stops sampling it.
  void clearStatsGenerator(ConnectionType connectionType, MediaType mediaType);
  /// Clears every generator.
  void disposeGenerators();

  /// Reduces a report to the figures that the server collects, under their short keys.
  static JsonObject generateStats(const SampleContext& context, const RtcStatsReport& report);

  /// Takes each report. A generator keeps the sink that was set when it started.
  std::function<void(JsonObject)> statsSink = [](const JsonObject&) {};

 private:
  class StatsGenerator;

  const Settings settings_;
  std::map<std::pair<ConnectionType, MediaType>, std::shared_ptr<StatsGenerator>> statsGenerators_;
  Scope scope_;
};

template <>
struct Wire<PeerConnectionStats::ConnectionType> {
  static constexpr std::string_view values[] = {"upstream", "downstream"};
};

template <>
struct Wire<PeerConnectionStats::MediaType> {
  static constexpr std::string_view values[] = {"audio", "video", "screen"};
};

}  // namespace halvane
