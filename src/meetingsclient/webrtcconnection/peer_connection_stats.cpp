/*
 * Samples the statistics of media connections at intervals and sends them on in batches. Each pair
 * of connection type and media type has at most one StatsGenerator, whose coroutine reads a
 * report, reduces it with generateStats and files it under the server's time. A full batch goes to
 * the sink from the loop; an unfinished one goes out when the generator is cleared or replaced.
 */
#include "meetingsclient/webrtcconnection/peer_connection_stats.h"

#include <algorithm>

#include "logging/client_log.h"

namespace halvane {
namespace {

constexpr auto kFallbackInterval = 100ms;
// The media type's position in its enum is added to this: AUDIO gives 51, VIDEO 52 and SCREEN 53.
// Reordering MediaType would change the reports.
constexpr int kAudioDataMode = 51;

// Without a pause the loop would spin, and a batch needs a size it can reach: 0 ms becomes 100 ms,
// and a size of -5 becomes 1.
PeerConnectionStats::Settings bounded(PeerConnectionStats::Settings settings) {
  if (settings.statsInterval <= 0ms) settings.statsInterval = kFallbackInterval;
  settings.statsMaxSize = std::max(settings.statsMaxSize, 1);
  return settings;
}

}  // namespace

/// The sampler of one connection.
class PeerConnectionStats::StatsGenerator : public std::enable_shared_from_this<StatsGenerator> {
 public:
  StatsGenerator(const PeerConnectionStats& reporter, ConnectionType connectionType, MediaType mediaType)
      : settings_(reporter.settings_),
        statsSink_(reporter.statsSink),
        connectionType_(connectionType),
        mediaType_(mediaType) {}

  void startGenerating(const Scope& scope, StatsReader statsReader) {
    // The task shares ownership, because the coroutine uses the generator's members.
    loopTask_ = scope.launch(keeping(shared_from_this(), sampleForever(std::move(statsReader))));
  }

  /// Stops sampling, and gives the report of the unfinished batch if there is one.
  std::optional<JsonObject> dispose() {
    loopTask_.cancel();
    if (samples_.empty()) return std::nullopt;
    return takeStats();
  }

 private:
  Task<> sampleForever(StatsReader statsReader) {
    for (;;) {
      try {
        if (const auto report = co_await statsReader()) addSample(*report);
        // takeStats empties the batch before the sink runs, so a sink that throws is not offered
        // the same samples again.
        if (std::cmp_greater_equal(samples_.size(), settings_.statsMaxSize)) statsSink_(takeStats());
      } catch (const std::exception&) {
        Log::e("A statistics sample was skipped", std::current_exception());
      }
      co_await delay(settings_.statsInterval);
    }
  }

  void addSample(const RtcStatsReport& report) {
    const auto time = std::to_string(settings_.serverClock());
    const auto& streamDetailsProvider =
        mediaType_ == MediaType::AUDIO ? settings_.audioStreamDetailsProvider : settings_.videoStreamDetailsProvider;
    const SampleContext context{.connectionType = connectionType_,
                                .mediaType = mediaType_,
                                .layout = settings_.layoutProvider(),
                                .streamDetails = streamDetailsProvider(),
                                .stageDetails = settings_.stageDetailsProvider(),
                                .gridDetails = settings_.gridDetailsProvider()};
    // Two samples with the same server time count as one, and the later replaces the earlier.
    samples_.insert_or_assign(time, generateStats(context, report));
  }

  JsonObject takeStats() {
    return {{"callid", settings_.callId},
            {"eventtype", "clientstats"},
            {"connectiontype", value(connectionType_)},
            {"datamode", kAudioDataMode + static_cast<int>(mediaType_)},
            {"userid", settings_.userId},
            {"stats", std::exchange(samples_, {})},
            {"time", settings_.serverClock()}};
  }

  const Settings settings_;
  const std::function<void(JsonObject)> statsSink_;
  const ConnectionType connectionType_;
  const MediaType mediaType_;
  JsonObject samples_;
  Job loopTask_;
};

PeerConnectionStats::PeerConnectionStats(const Scope& parent, Settings settings)
    : settings_(bounded(std::move(settings))), scope_(parent, parent.executor()) {}

void PeerConnectionStats::setStatsGenerator(ConnectionType connectionType, MediaType mediaType,
                                            StatsReader statsReader) {
  clearStatsGenerator(connectionType, mediaType);
  const auto generator = std::make_shared<StatsGenerator>(*this, connectionType, mediaType);
  statsGenerators_[{connectionType, mediaType}] = generator;
  generator->startGenerating(scope_, std::move(statsReader));
}

void PeerConnectionStats::clearStatsGenerator(ConnectionType connectionType, MediaType mediaType) {
  // Taken out of the map before the sink is called, so a sink that calls back finds no entry.
  const auto entry = statsGenerators_.extract({connectionType, mediaType});
  if (!entry) return;
  // This runs during teardown, which a failing sink must not cut short.
  try {
    // Uses the sink that is set now, unlike the full batches, which go to the generator's copy.
    if (auto report = entry.mapped()->dispose()) statsSink(std::move(*report));
  } catch (const std::exception&) {
    Log::e("The last statistics report was lost", std::current_exception());
  }
}

void PeerConnectionStats::disposeGenerators() {
  while (!statsGenerators_.empty()) {
    // Copies the key, since clearStatsGenerator removes the entry that holds it.
    const auto [connectionType, mediaType] = statsGenerators_.begin()->first;
    clearStatsGenerator(connectionType, mediaType);
  }
}

}  // namespace halvane
