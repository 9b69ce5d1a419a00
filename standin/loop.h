#pragma once

#include <functional>
#include <future>
#include <memory>
#include <type_traits>

namespace boost::asio {
class io_context;
}

namespace halvane::standin {

/// The one thread on which a server runs. Whatever lives on it needs no lock.
class Loop {
 public:
  Loop();
  ~Loop();

  /// Queues `work`, or drops it once the loop is stopping. Any thread.
  void post(std::function<void()> work);

  /// Runs `work` on the loop, waits for it and passes on its result or exception. Any thread.
  template <class Work>
  std::invoke_result_t<Work> call(Work work) {
    if (isCurrent()) return work();
    auto task = std::make_shared<std::packaged_task<std::invoke_result_t<Work>()>>(std::move(work));
    auto result = task->get_future();
    post([task = std::move(task)] { (*task)(); });
    return result.get();
  }

  /// Lets the queued work and the open I/O operations finish, and joins the thread.
  void stop();

  boost::asio::io_context& context();

 private:
  bool isCurrent() const;

  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace halvane::standin
