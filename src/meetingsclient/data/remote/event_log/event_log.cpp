#include "meetingsclient/data/remote/event_log/event_log.h"

#include "logging/client_log.h"
#include "support/immortal.h"
#include "support/slot.h"

namespace halvane {
namespace {

using Step = OndriLog::AdditionalInfo3;

Slot<std::shared_ptr<OndriLogger>>& loggerSlot() { return immortal<Slot<std::shared_ptr<OndriLogger>>>(); }

std::shared_ptr<OndriLogger> loggerFor(Category category) {
  return category == Category::UNDEFINED ? nullptr : loggerSlot().get();
}

std::optional<std::string> textMember(const RtcStats* entry, const std::string& name) {
  if (!entry || !entry->members.contains(name)) return std::nullopt;
  const auto* text = std::get_if<std::string>(&entry->members.at(name));
  return text ? std::optional(*text) : std::nullopt;
}

std::optional<std::string> selectedPairId(const RtcStatsReport& report) {
  std::optional<std::string> selected;
  for (const auto& [id, entry] : report.stats) {
    const auto nominated = entry.members.find("nominated");
    const bool isNominated = nominated == entry.members.end() || nominated->second == RtcStatsValue(true);
    if (entry.type == "candidate-pair" && isNominated && textMember(&entry, "state") == "succeeded")
      selected = entry.id;
    if (entry.type == "transport") selected = textMember(&entry, "selectedCandidatePairId");
  }
  return selected;
}

/// The selected local candidate's protocol and type, each in capitals and followed by "_", as far as they are known.
std::string protocolAndCandidateType(const RtcStatsReport& report, const StateSource& source) {
  const auto pairId = selectedPairId(report);
  if (!pairId) return "";
  const auto find = [&](const std::optional<std::string>& id) {
    return id && report.stats.contains(*id) ? &report.stats.at(*id) : nullptr;
  };
  const auto* candidate = find(textMember(find(pairId), "localCandidateId"));
  ClientLog::d(source.tag, "{}, candidateStat={}", source.label, candidate != nullptr);

  std::string prefix;
  for (const auto* name : {"protocol", "candidateType"}) {
    if (const auto text = textMember(candidate, name)) prefix += *text + "_";
  }
  for (char& c : prefix) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  return prefix;
}

Task<> addState(Category category, Phase phase, const char* step, StateSource source) {
  const auto logger = loggerFor(category);
  if (!logger || !step) co_return;
  const auto report = co_await source.statistics();
  const auto prefix = report ? protocolAndCandidateType(*report, source) : "";
  logger->addLog(category, phase, {.info2 = source.connection, .info3 = prefix + step});
}

}  // namespace

void installOndriLogger(std::shared_ptr<OndriLogger> logger) {
  if (const auto old = loggerSlot().exchange(std::move(logger))) old->dispose();
}

void disposeOndriLogger(const std::shared_ptr<OndriLogger>& logger) {
  if (!logger) return;
  loggerSlot().clearIf(logger);
  logger->dispose();
}

void addOndriLog(Category category, Phase phase, LogDetails details) {
  if (const auto logger = loggerFor(category)) logger->addLog(category, phase, std::move(details));
}

LogDetails detailsOf(const ClientError& error) {
  auto text = error.error ? error.error : messageOf(error.cause);
  if (!error.error && text && text->find("Unable to resolve host") != text->npos) text = "OFFLINE";
  if (text) text = std::string(trimmed(*text));
  return {.info1 = error.code, .info2 = std::move(text)};
}

void addFailedOndriLog(Category category, const std::optional<ClientError>& error) {
  addOndriLog(category, Phase::FAILED, error ? detailsOf(*error) : LogDetails());
}

void addFrameReceivedOndriLog(Category category, std::string connection) {
  const auto logger = loggerSlot().get();
  if (!logger) return;
  logger->addLog(category, Phase::INTERMEDIATE, {.info2 = std::move(connection), .info3 = Step::FRAMES_RECEIVED});
  if (category == Category::SCREEN_SHARE) logger->removeActionId(category);
}

std::optional<std::int64_t> getActionId(Category category) {
  const auto logger = loggerFor(category);
  return logger ? std::optional(logger->getActionId(category)) : std::nullopt;
}

bool isCurrentAction(Category category, const std::optional<std::string>& actionId) {
  const auto logger = loggerFor(category);
  const auto current = logger ? logger->currentActionId(category) : std::nullopt;
  return current && actionId == std::to_string(*current);
}

Task<> addOndriLog(Category category, Phase phase, IceConnectionState state, StateSource source) {
  constexpr const char* kSteps[] = {nullptr,          Step::ICE_CHECKING,     Step::ICE_CONNECTED, nullptr,
                                    Step::ICE_FAILED, Step::ICE_DISCONNECTED, Step::ICE_CLOSED,    nullptr};
  static_assert(std::size(kSteps) == entries<IceConnectionState>.size());
  return addState(category, phase, kSteps[static_cast<int>(state)], std::move(source));
}

Task<> addOndriLog(Category category, Phase phase, PeerConnectionState state, StateSource source) {
  constexpr const char* kSteps[] = {nullptr, nullptr, Step::CONNECTED, Step::DISCONNECTED, Step::FAILED, Step::CLOSED};
  static_assert(std::size(kSteps) == entries<PeerConnectionState>.size());
  return addState(category, phase, kSteps[static_cast<int>(state)], std::move(source));
}

}  // namespace halvane
