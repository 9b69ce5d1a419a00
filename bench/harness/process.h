#pragma once

#include <functional>
#include <type_traits>

#include <boost/json.hpp>
#include <sys/types.h>

namespace halvane::bench {

/// A forked copy of this program that holds one object and works on it when asked. It is killed with its owner, and
/// its standard output is dropped. The program that makes it must have no other thread.
class Process {
 public:
  Process(const Process&) = delete;
  ~Process();

  /// The processor time that all its threads have used, in milliseconds.
  double cpuTime() const;

 protected:
  using Operation = boost::json::value (*)(void* object, const boost::json::value& argument);

  explicit Process(const std::function<void*()>& makeObject);
  boost::json::value ask(Operation operation, boost::json::value argument) const;

 private:
  [[noreturn]] void serve(const std::function<void*()>& makeObject) const noexcept;

  pid_t id_ = 0;
  int socket_ = -1;
};

/// A `T` in a process of its own, so that its processor time, memory and handles count against nobody else.
template <class T>
class Remote : public Process {
 public:
  template <class... Arguments>
  explicit Remote(const Arguments&... arguments) : Process([&] { return new T(arguments...); }) {}

  /// Runs a method over there, or a function that takes the object first. Gives its result, or throws its failure.
  /// The argument, if any, and the result travel as JSON.
  template <auto Function, class... Argument>
    requires(sizeof...(Argument) <= 1)
  auto call(const Argument&... argument) const {
    using Answer = std::invoke_result_t<decltype(Function), T&, Argument...>;
    const auto operation = [](void* object, [[maybe_unused]] const boost::json::value& sent) -> boost::json::value {
      const auto run = [&] {
        return std::invoke(Function, *static_cast<T*>(object), boost::json::value_to<Argument>(sent)...);
      };
      if constexpr (std::is_void_v<Answer>) {
        run();
        return nullptr;
      } else {
        return boost::json::value_from(run());
      }
    };
    const auto answer = ask(operation, boost::json::value(argument...));
    if constexpr (!std::is_void_v<Answer>) return boost::json::value_to<Answer>(answer);
  }
};

}  // namespace halvane::bench
