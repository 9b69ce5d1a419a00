#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "meetingsclient/data/remote/event_log/ondri_logger.h"
#include "platform/media/signaling.h"
#include "platform/media/statistics.h"

// How the rest of the engine writes the event log, from any thread. Without a logger, and for the category
// `UNDEFINED`, nothing is recorded and there is no action id.
namespace halvane {

/// Disposes of the process's logger, if there is one, and puts `logger` in its place.
void installOndriLogger(std::shared_ptr<OndriLogger> logger);
/// Disposes of `logger`, and empties the process's slot if that still holds it.
void disposeOndriLogger(const std::shared_ptr<OndriLogger>& logger);

void addOndriLog(Category category, Phase phase, LogDetails details = {});
void addFailedOndriLog(Category category, const std::optional<ClientError>& error);
void addFrameReceivedOndriLog(Category category, std::string connection);

/// What a failure's entry says of its error.
LogDetails detailsOf(const ClientError& error);

std::optional<std::int64_t> getActionId(Category category);
/// Whether a push event's action id is that of the category's current action. It never begins one.
bool isCurrentAction(Category category, const std::optional<std::string>& actionId);

/// The connection whose state has changed.
struct StateSource {
  /// One of `OndriLog::AdditionalInfo2`.
  std::string connection;
  /// For the client logger's line on the selected candidate.
  std::string tag;
  std::string label;
  std::function<Task<std::optional<RtcStatsReport>>()> statistics;
};

/// Records a state that matters, after the protocol and type of the selected local candidate: "UDP_RELAY_CONNECTED".
Task<> addOndriLog(Category category, Phase phase, IceConnectionState state, StateSource source);
Task<> addOndriLog(Category category, Phase phase, PeerConnectionState state, StateSource source);

}  // namespace halvane
