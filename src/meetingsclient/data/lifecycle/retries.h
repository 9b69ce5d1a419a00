#pragma once

#include <string>

#include "meetingsclient/data/session.h"

namespace halvane {

/// Asks the server again, every five seconds and without limit, for the push event that confirms a start or a join.
class Retries {
 public:
  explicit Retries(Session& session) : session_(session) {}

  /// Starts the task of one of the state's three retry keys, in place of one that is running.
  void retryForTolmCallback(const std::string& key);
  void cancel(const std::string& key);

 private:
  Task<> keepAsking(std::string key);
  Task<> askAgain(std::string key);

  Session& session_;
};

}  // namespace halvane
