/*
 * Hides a callable of any suitable type behind a small virtual interface on the heap, so that the
 * wrapper needs no copy constructor from it.
 */
#pragma once

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

namespace halvane {

/// Like `std::function<R()>`, for callables that can only be moved.
template <class R>
class UniqueFunction {
 public:
  UniqueFunction() = default;

  template <class F>
    requires(!std::same_as<F, UniqueFunction>) && std::is_invocable_r_v<R, F&>
  UniqueFunction(F callable) : callable_(std::make_unique<Holder<F>>(std::move(callable))) {}

  // Needs a held callable; a default-made or moved-from function has a null pointer here, so test
  // it first.
  R operator()() const { return callable_->call(); }
  explicit operator bool() const { return callable_ != nullptr; }

 private:
  struct Callable {
    virtual ~Callable() = default;
    virtual R call() = 0;
  };

  template <class F>
  struct Holder final : Callable {
    explicit Holder(F f) : callable(std::move(f)) {}
    // The cast also lets an R of void discard whatever the callable returns.
    R call() override { return static_cast<R>(callable()); }
    F callable;
  };

  std::unique_ptr<Callable> callable_;
};

}  // namespace halvane
