#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include <halvane/result.h>

#include "meetingsclient/data/remote/event_log/ondri_log.h"

namespace halvane {

/// What an entry says beside its category and phase.
struct LogDetails {
  std::optional<std::int32_t> info1;
  std::optional<std::string> info2;
  std::optional<std::string> info3;
  /// Recorded 100 ms later, so that it follows the entries that come with it.
  bool isDelayed = false;
  /// In place of the category's current one.
  std::optional<std::int64_t> actionId;
};

/// Collects a session's entries, watches its actions for their time-outs, and uploads every two minutes and once more
/// at its end. Any thread may use it.
class OndriLogger : public std::enable_shared_from_this<OndriLogger> {
 public:
  struct Settings {
    std::string sessionId;
    /// The platform's code.
    std::string client;
    std::function<std::int64_t()> serverClock;
    std::function<Task<Result<>>(JsonObject batch)> uploader;
  };

  /// Its upload loop keeps it alive until `dispose`.
  static std::shared_ptr<OndriLogger> start(Settings settings);
  explicit OndriLogger(Settings settings) : settings_(std::move(settings)) {}

  void addLog(Category category, Phase phase, LogDetails details = {});

  /// The id of the category's current action, which begins now if there is none.
  std::int64_t getActionId(Category category);
  /// The same, without beginning one.
  std::optional<std::int64_t> currentActionId(Category category);
  void removeActionId(Category category);

  /// Ends the uploads and time-outs, and sends what is left without waiting for it.
  void dispose();

 private:
  using Action = std::pair<std::int64_t, Category>;

  // These need the lock.
  std::int64_t actionIdOf(Category category);
  void record(Category category, Phase phase, LogDetails details);
  void watch(Action action, Duration timeout);

  Task<> uploadPeriodically();
  Task<> sendLogs();

  const Settings settings_;
  /// One upload at a time runs here.
  const Scope scope_{Executor::serial()};

  std::mutex mutex_;
  bool isDisposed_ = false;
  std::vector<OndriLog> pendingLogs_;
  std::map<Category, std::int64_t> actionIds_;
  std::map<Action, Timer> timeoutWatchers_;

  // All that the end needs to know of the session's entries, to tell which actions were left open.
  std::vector<Category> initiated_;
  std::set<Category> followedUp_;
  std::size_t followUpCount_ = 0;
};

}  // namespace halvane
