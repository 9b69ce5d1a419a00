/*
 * Pairs each request with its answer through an event id. Sending registers a waiter under a new
 * id and queues the text; the returned task then ends with the answer, a timeout or the failure
 * that closed the session.
 */
#include "tolm/kiv/internals/kiv_event_handler.h"

#include <algorithm>

#include "runtime/clock.h"

namespace halvane::kiv {
namespace {

// Holds the sole strong reference to the waiter, so dropping this task lets its map entry expire.
Task<Result<KivEvent>> answered(KivEvent event, std::shared_ptr<OneShot<KivMessage>> waiter) {
  const auto limit = event.request.timeout;
  try {
    // A negative timeout waits without a limit.
    event.response = co_await (limit < 0ms ? waiter->wait() : withTimeout(limit, waiter->wait()));
  } catch (const TimedOut&) {
    co_return Result<KivEvent>::failure(std::make_exception_ptr(KivEventTimeoutException(std::move(event))));
  } catch (const std::exception&) {
    co_return Result<KivEvent>::failure(std::current_exception());
  }
  co_return Result<KivEvent>::success(std::move(event));
}

}  // namespace

Task<Result<KivEvent>> KivEventHandler::sendEvent(KivEvent::Request request) {
  // Keeps ids unique when the clock stands still or goes back: two requests at 1000 get 1000 and
  // 1001.
  lastId_ = std::max(nowMillis(), lastId_ + 1);
  KivEvent event{.id = std::to_string(lastId_), .request = std::move(request)};

  auto waiter = std::make_shared<Waiter>();
  std::erase_if(waiters_, [](const auto& entry) { return entry.second.expired(); });
  waiters_[event.id] = waiter;
  try {
    sendText_(event.buildRequestData());
  } catch (const std::exception&) {
    // A failure to queue reaches the caller through the task's result, like one that comes later.
    waiter->fail(std::current_exception());
  }
  return answered(std::move(event), std::move(waiter));
}

void KivEventHandler::onAnswer(KivMessage answer) {
  const auto entry = waiters_.extract(answer.eventId.value_or(""));
  if (const auto waiter = entry ? entry.mapped().lock() : nullptr) waiter->complete(std::move(answer));
}

void KivEventHandler::failAll(const std::exception_ptr& failure) {
  // Empties the map before waking anybody, so a request made in response cannot disturb the loop.
  for (const auto& [id, weak] : std::exchange(waiters_, {})) {
    if (const auto waiter = weak.lock()) waiter->fail(failure);
  }
}

}  // namespace halvane::kiv
