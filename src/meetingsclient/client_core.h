#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include <halvane/client.h>

#include "meetingsclient/data/repository.h"
#include "runtime/host_observable.h"
#include "support/slot.h"

namespace halvane {

/// Makes sure that a completion runs exactly once, on the pool: dropped without a result, it reports the session's end.
template <class T>
class PendingCompletion {
 public:
  explicit PendingCompletion(Completion<T> completion) : completion_(std::move(completion)) {}
  PendingCompletion(PendingCompletion&& other) noexcept : completion_(std::exchange(other.completion_, nullptr)) {}
  ~PendingCompletion() {
    if (completion_) fail(std::make_exception_ptr(ScopeEnded()));
  }

  void fail(std::exception_ptr failure) { deliver(Result<T>::failure(std::move(failure))); }

  /// Starts the task that `operation` gives, and delivers its outcome.
  template <class F>
  Task<> settle(F operation) {
    try {
      if constexpr (std::is_same_v<T, Unit>) {
        co_await operation();
        deliver(Result<>::success());
      } else {
        deliver(Result<T>::success(co_await operation()));
      }
    } catch (const std::exception&) {
      fail(std::current_exception());
    }
  }

 private:
  void deliver(Result<T> result) {
    if (!completion_) return;
    Executor::pool().post([completion = std::exchange(completion_, nullptr), result = std::move(result)] {
      callHost([&] { completion(result); });
    });
  }

  Completion<T> completion_;
};

/// What a client holds, and the three shapes in which its operations reach the repository.
class OndriMeetingsClient::Core {
 public:
  using Repository = std::shared_ptr<OndriMeetingsRepository>;

  /// An operation that answers at once, on the calling thread.
  template <class UseCase, class... Args>
  auto answer(Args&&... args) const {
    using Answer = decltype(UseCase::invoke(*repositoryOrThrow(), std::forward<Args>(args)...));
    try {
      return UseCase::invoke(*repositoryOrThrow(), std::forward<Args>(args)...);
    } catch (const std::exception&) {
      return Answer::failure(std::current_exception());
    }
  }

  /// An operation that answers at once with something to observe.
  template <class UseCase, class... Args>
  auto observe(Args&&... args) const {
    return buildOndriMeetingsClientResult(
        [&] { return observableOf(UseCase::invoke(*repositoryOrThrow(), std::forward<Args>(args)...)); });
  }

  /// An operation that runs as a task of the session, and fails if the session ends first.
  template <class UseCase, class T, class... Args>
  void start(Completion<T> completion, Args... args) const {
    if (const auto repository = repositoryFor(completion)) {
      repository->session().scope.launch(body<UseCase>(repository, std::move(completion), std::move(args)...));
    }
  }

  /// Like `start`, for the two operations that end the session and so must outlive it.
  template <class UseCase, class... Args>
  void finish(Completion<> completion, Args... args) const {
    if (const auto repository = repositoryFor(completion)) {
      launchDetached(repository->session().scope.executor(),
                     body<UseCase>(repository, std::move(completion), std::move(args)...));
    }
  }

  template <class UseCase, class T, class... Args>
  static TaskBody body(Repository repository, Completion<T> completion, Args... args) {
    return [repository, pending = PendingCompletion<T>(std::move(completion)), ... args = std::move(args)]() mutable {
      return pending.settle([&] { return UseCase::invoke(*repository, std::move(args)...); });
    };
  }

  Slot<Repository> currentRepository;

 private:
  static std::exception_ptr notInitialised();
  Repository repositoryOrThrow() const;

  /// The repository; or null, once `completion` has been refused.
  template <class T>
  Repository repositoryFor(const Completion<T>& completion) const {
    auto repository = currentRepository.get();
    if (!repository && completion) callHost([&] { completion(Result<T>::failure(notInitialised())); });
    return repository;
  }
};

}  // namespace halvane
