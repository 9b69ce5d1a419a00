/*
 * Records the phases of a session's actions in a pending list and sends that list to the server in
 * batches. An entry passes from addLog to record, which finds the action's id, sets or stops its
 * timer and appends to the list; a timer that fires comes back through record. One mutex guards
 * the list, the ids and the timers, and it is released before an upload is awaited. After dispose
 * no new entry is taken, and one last upload is started.
 */
#include "meetingsclient/data/remote/event_log/ondri_logger.h"

#include "logging/client_log.h"

namespace halvane {
namespace {

constexpr Duration kUploadInterval = 120s;
constexpr Duration kEntryDelay = 100ms;

}  // namespace

std::shared_ptr<OndriLogger> OndriLogger::start(Settings settings) {
  auto logger = std::make_shared<OndriLogger>(std::move(settings));
  logger->scope_.launch(keeping(logger, logger->uploadPeriodically()));
  return logger;
}

void OndriLogger::addLog(Category category, Phase phase, LogDetails details) {
  // Clears the flag before the details are copied into the task, so that the second call records
  // the entry and does not put it off again.
  if (std::exchange(details.isDelayed, false)) {
    scope_.launch([self = shared_from_this(), category, phase, details]() -> Task<> {
      co_await delay(kEntryDelay);
      self->addLog(category, phase, details);
    });
    return;
  }
  std::lock_guard lock(mutex_);
  if (!isDisposed_) record(category, phase, std::move(details));
}

std::int64_t OndriLogger::getActionId(Category category) {
  std::lock_guard lock(mutex_);
  return actionIdOf(category);
}

std::optional<std::int64_t> OndriLogger::currentActionId(Category category) {
  std::lock_guard lock(mutex_);
  return actionIds_.contains(category) ? std::optional(actionIds_[category]) : std::nullopt;
}

void OndriLogger::removeActionId(Category category) {
  std::lock_guard lock(mutex_);
  actionIds_.erase(category);
}

void OndriLogger::dispose() {
  std::lock_guard lock(mutex_);
  if (std::exchange(isDisposed_, true)) return;
  timeoutWatchers_.clear();
  // A cheap test first: with three actions begun and at least three follow-ups counted, nothing is
  // searched. The loop reads a copy of the set because record adds to it; thus a category begun
  // twice without a follow-up gets two INCOMPLETE entries.
  if (followUpCount_ < initiated_.size()) {
    for (const auto followedUp = followedUp_; const auto category : initiated_) {
      if (!followedUp.contains(category)) record(category, Phase::INCOMPLETE, {});
    }
  }
  // Must come before the launch below, or the last upload would be cancelled together with the
  // loop.
  scope_.cancelTasks();
  scope_.launch(keeping(shared_from_this(), sendLogs()));
}

std::int64_t OndriLogger::actionIdOf(Category category) {
  const auto now = settings_.serverClock();
  const bool standsAlone = category == Category::IP_VERSION_INFO || category == Category::TOLM_INFO;
  // try_emplace keeps an id that is already there, so the later phases of an action get the time
  // of its start.
  return standsAlone ? now : actionIds_.try_emplace(category, now).first->second;
}

void OndriLogger::record(Category category, Phase phase, LogDetails details) {
  const Action action{details.actionId ? *details.actionId : actionIdOf(category), category};
  if (const auto timeout = timeoutOf(category)) {
    if (phase == Phase::INITIATED) watch(action, *timeout);
    if (phase == Phase::COMPLETED || phase == Phase::FAILED) {
      timeoutWatchers_.erase(action);
      actionIds_.erase(category);
    }
  }

  if (phase == Phase::INITIATED) {
    initiated_.push_back(category);
  } else {
    followedUp_.insert(category);
    ++followUpCount_;
  }
  pendingLogs_.push_back({action.first, category, settings_.sessionId, phase, settings_.serverClock(), details.info1,
                          std::move(details.info2), std::move(details.info3)});
}

void OndriLogger::watch(Action action, Duration timeout) {
  // An action with the id 1000, seen at 3000 with a limit of 5 s, has 3000 ms left.
  const auto wait = Duration(action.first - settings_.serverClock()) + timeout;
  timeoutWatchers_[action] = startTimer(wait, [weak = weak_from_this(), action] {
    const auto self = weak.lock();
    if (!self) return;
    std::lock_guard lock(self->mutex_);
    // Whoever removes the watcher first decides the outcome: if the action ended while this
    // callback waited for the lock, nothing is left to erase and no TIMEOUT is written.
    if (self->timeoutWatchers_.erase(action) == 0) return;
    self->record(action.second, Phase::TIMEOUT, {.actionId = action.first});
    self->actionIds_.erase(action.second);
  });
}

Task<> OndriLogger::uploadPeriodically() {
  for (;;) {
    co_await delay(kUploadInterval);
    co_await sendLogs();
  }
}

Task<> OndriLogger::sendLogs() {
  const auto batch = [this] {
    std::lock_guard lock(mutex_);
    // A copy, so that the entries stay pending until the server has taken them; a failed upload
    // leaves them for the next round.
    return pendingLogs_;
  }();
  if (batch.empty()) co_return;

  JsonObject body{{"client", settings_.client}};
  body.emplace("eventslog", toJson(batch));
  const auto result = co_await settings_.uploader(std::move(body));
  if (result.error()) co_return Log::e("OndriLogger", "sendLogs failed", result.error()->cause);

  std::lock_guard lock(mutex_);
  // Drops only what was sent. If three entries went out and two were added meanwhile, those two
  // stay, since new entries go to the end.
  pendingLogs_.erase(pendingLogs_.begin(), pendingLogs_.begin() + std::ssize(batch));
}

}  // namespace halvane
