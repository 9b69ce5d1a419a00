#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <halvane/result.h>

#include "runtime/one_shot.h"
#include "tolm/kiv/kiv_event.h"

namespace halvane::kiv {

/// Matches the answers of one session to its requests. On the session's strand.
class KivEventHandler {
 public:
  /// `sendText` queues a text frame, or throws.
  explicit KivEventHandler(std::function<void(std::string)> sendText) : sendText_(std::move(sendText)) {}

  /// Queues the request at once, and returns the task that waits for its answer.
  Task<Result<KivEvent>> sendEvent(KivEvent::Request request);

  /// Drops an answer for which nobody waits.
  void onAnswer(KivMessage answer);
  /// Ends every wait with `failure`.
  void failAll(const std::exception_ptr& failure);

 private:
  using Waiter = OneShot<KivMessage>;

  std::function<void(std::string)> sendText_;
  /// A waiter belongs to the task that waits.
  std::map<std::string, std::weak_ptr<Waiter>> waiters_;
  std::int64_t lastId_ = 0;
};

}  // namespace halvane::kiv
