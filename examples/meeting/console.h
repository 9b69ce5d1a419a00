#pragma once

#include <chrono>
#include <cstdio>
#include <ctime>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include <halvane/client.h>

// Lets a console program use the client one step after another. A host with a UI loop would go on in the callbacks.
namespace example {

using Client = halvane::OndriMeetingsClient;

/// Prints a line of the timeline.
inline void say(const std::string& who, const std::string& what) {
  std::timespec now{};
  std::timespec_get(&now, TIME_UTC);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  std::printf("%02d:%02d:%02d.%03ld  %-4s %s\n", local.tm_hour, local.tm_min, local.tm_sec, now.tv_nsec / 1'000'000,
              who.c_str(), what.c_str());
  std::fflush(stdout);
}

/// Throws a failure.
template <class T>
std::optional<T> check(const halvane::Result<T>& result) {
  if (result.error()) throw std::runtime_error(result.error()->message.value_or(result.error()->toString()));
  return result.data();
}

/// Runs an asynchronous operation to its end, and throws its failure: `call(client, &Client::joinMeeting, name)`.
template <class T = halvane::Unit>
std::optional<T> call(Client& client, auto operation, auto&&... arguments) {
  const auto answer = std::make_shared<std::promise<halvane::Result<T>>>();
  auto answered = answer->get_future();
  (client.*operation)(arguments..., [answer](halvane::Result<T> result) { answer->set_value(std::move(result)); });
  return check(answered.get());
}

/// The latest value of an observable, for any thread to read. Absent until the first has come.
template <class T>
class Latest {
 public:
  explicit Latest(const halvane::Result<halvane::Observable<T>>& observable)
      : subscription_(check(observable)->subscribe([this](const T& value) {
          const std::lock_guard lock(mutex_);
          value_ = value;
        })) {}

  std::optional<T> operator()() const {
    const std::lock_guard lock(mutex_);
    return value_;
  }

 private:
  mutable std::mutex mutex_;
  std::optional<T> value_;
  // Last, so that it ends before what its observer uses.
  halvane::Subscription subscription_;
};

void waitUntil(auto condition, std::chrono::milliseconds pause = std::chrono::milliseconds(10)) {
  while (!condition()) std::this_thread::sleep_for(pause);
}

}  // namespace example
