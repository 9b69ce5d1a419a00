#include "standin/loop.h"

#include <mutex>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

namespace halvane::standin {

namespace asio = boost::asio;

struct Loop::State {
  asio::io_context context{1};
  std::mutex mutex;
  asio::executor_work_guard<asio::io_context::executor_type> running{context.get_executor()};
  std::thread thread{[this] { context.run(); }};
};

Loop::Loop() : state_(std::make_unique<State>()) {}

Loop::~Loop() { stop(); }

void Loop::post(std::function<void()> work) {
  const std::lock_guard lock(state_->mutex);
  if (state_->running.owns_work()) asio::post(state_->context, std::move(work));
}

void Loop::stop() {
  {
    const std::lock_guard lock(state_->mutex);
    state_->running.reset();
  }
  if (state_->thread.joinable()) state_->thread.join();
}

asio::io_context& Loop::context() { return state_->context; }

bool Loop::isCurrent() const { return state_->context.get_executor().running_in_this_thread(); }

}  // namespace halvane::standin
