/*
 * Runs an object in a forked child and talks to it over a socket pair, one JSON message each way
 * per request. `ask` sends a function's address and an argument; the child's `serve` loop calls it
 * and answers with a value or a failure, which `ask` throws again. Answers do not say which
 * request they belong to, so a second `ask` must wait for the first to finish.
 */
#include "bench/harness/process.h"

#include <bit>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace halvane::bench {
namespace {

namespace json = boost::json;

// A sequenced-packet socket drops what a read has no room for, so a longer message would arrive
// cut.
constexpr std::size_t kLongestMessage = 1 << 17;

void sendMessage(int socket, const json::object& message) {
  const auto text = json::serialize(message);
  // `MSG_NOSIGNAL` turns a dead peer into an error instead of a fatal SIGPIPE.
  if (send(socket, text.data(), text.size(), MSG_NOSIGNAL) < 0) {
    throw std::system_error(errno, std::generic_category(), "Cannot reach a process of the benchmark");
  }
}

json::object receiveMessage(int socket) {
  std::string text(kLongestMessage, '\0');
  const auto size = recv(socket, text.data(), text.size(), 0);
  if (size <= 0) throw std::runtime_error("A process of the benchmark has died");
  return json::parse(text.substr(0, size)).as_object();
}

}  // namespace

Process::Process(const std::function<void*()>& makeObject) {
  // Text still in the buffers would otherwise be copied by the fork and could be written twice.
  std::fflush(nullptr);
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends) != 0 || (id_ = fork()) < 0) {
    throw std::system_error(errno, std::generic_category(), "Cannot start a process");
  }
  socket_ = ends[id_ == 0 ? 0 : 1];
  // Unless the owner lets go of the child's end, the child's death would not end the owner's read.
  close(ends[id_ == 0 ? 1 : 0]);
  if (id_ != 0) return;

  prctl(PR_SET_PDEATHSIG, SIGKILL);
  dup2(open("/dev/null", O_WRONLY), STDOUT_FILENO);
  serve(makeObject);
}

// The read stands outside the `try`, so when it fails, `noexcept` ends the child.
void Process::serve(const std::function<void*()>& makeObject) const noexcept {
  for (void* object = nullptr;;) {
    const auto request = receiveMessage(socket_);
    try {
      // Made for the first request, so that a failure has somebody to go to.
      if (!object) object = makeObject();
      const auto operation = std::bit_cast<Operation>(request.at("operation").to_number<std::uintptr_t>());
      sendMessage(socket_, {{"value", operation(object, request.at("argument"))}});
    } catch (const std::exception& failure) {
      sendMessage(socket_, {{"failure", failure.what()}});
    }
  }
}

Process::~Process() {
  kill(id_, SIGKILL);
  waitpid(id_, nullptr, 0);
  close(socket_);
}

double Process::cpuTime() const {
  clockid_t clock{};
  timespec used{};
  if (clock_getcpuclockid(id_, &clock) != 0 || clock_gettime(clock, &used) != 0) {
    throw std::runtime_error("Cannot read a process's processor time");
  }
  return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6;
}

json::value Process::ask(Operation operation, json::value argument) const {
  // After a fork the code lies at the same addresses.
  sendMessage(socket_, {{"operation", std::bit_cast<std::uintptr_t>(operation)}, {"argument", std::move(argument)}});
  const auto answer = receiveMessage(socket_);
  if (const auto* failure = answer.if_contains("failure")) throw std::runtime_error(failure->as_string().c_str());
  return answer.at("value");
}

}  // namespace halvane::bench
