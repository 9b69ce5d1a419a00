#include "platform/http/http_client.h"

#include <atomic>
#include <deque>
#include <fstream>
#include <sstream>
#include <thread>

#include <boost/asio/posix/stream_descriptor.hpp>
#include <fcntl.h>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "runtime/io_context.h"
#include "standin/https_server.h"
#include "tests/support/started.h"
#include "tests/support/test_platform.h"
#include "tests/support/wait.h"
#include "tests/webrtc/loopback_socket.h"

namespace halvane::test {
namespace {

using platform::HttpResponse;
using Reply = standin::Response;

/// A loopback port whose queue of connections is full, so that the kernel drops a client's SYN and its connection
/// stays pending.
class FullPort {
 public:
  FullPort() {
    pollfd queued{.fd = listener_.descriptor(), .events = POLLIN};
    if (!listener_.bindTo(0) || ::listen(listener_.descriptor(), 0) != 0 || !filler_.connectTo(listener_.port()) ||
        ::poll(&queued, 1, std::chrono::milliseconds(kPatience).count()) != 1) {
      throw std::system_error(errno, std::generic_category(), "full port");
    }
  }

  std::uint16_t port() const { return listener_.port(); }

  /// The connections to the port that wait for an answer to their SYN.
  int pending() const {
    std::ifstream table("/proc/net/tcp");
    const auto remote = fmt::format("0100007F:{:04X}", port());
    int count = 0;
    std::string line, slot, local, peer, state;
    std::getline(table, line);
    while (std::getline(table, line)) {
      std::istringstream(line) >> slot >> local >> peer >> state;
      count += peer == remote && state == "02";
    }
    return count;
  }

 private:
  const LoopbackSocket listener_{SOCK_STREAM};
  const LoopbackSocket filler_{SOCK_STREAM};
};

/// Takes each descriptor number that another thread frees, the moment it is free, for a copy of one end of a socket
/// pair that waits in the engine's reactor. Only a deregistration aimed at the number's former owner can leave such
/// a wait unanswered once the pair has something to read.
class NumberTaker {
 public:
  NumberTaker() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends_) != 0) {
      throw std::system_error(errno, std::generic_category(), "socket pair");
    }
    thread_ = std::jthread([this](const std::stop_token& stop) { take(stop); });
  }

  ~NumberTaker() {
    stop();
    copies_.clear();
    ::close(ends_[0]);
    ::close(ends_[1]);
  }

  /// Stops taking, gives the pair a byte to read, and waits until every copy has seen it.
  testing::AssertionResult allDeliver() {
    stop();
    if (copies_.empty()) return testing::AssertionFailure() << "no number was freed while the taker ran";
    if (::write(ends_[1], "!", 1) != 1) return testing::AssertionFailure() << "the pair could not be written";
    if (eventually([&] { return *answered_ == copies_.size(); })) return testing::AssertionSuccess();
    return testing::AssertionFailure() << copies_.size() - *answered_ << " of " << copies_.size()
                                       << " taken numbers no longer hear their socket";
  }

 private:
  using Descriptor = boost::asio::posix::stream_descriptor;

  void stop() {
    thread_.request_stop();
    if (thread_.joinable()) thread_.join();
  }

  /// The lowest free number is taken and given back at once; a lower one can only have been freed in between.
  void take(const std::stop_token& stop) {
    int lowestFree = ::fcntl(ends_[0], F_DUPFD_CLOEXEC, 0);
    ::close(lowestFree);
    while (!stop.stop_requested()) {
      const int number = ::fcntl(ends_[0], F_DUPFD_CLOEXEC, 0);
      if (number < 0) continue;
      if (number >= lowestFree) {
        ::close(number);
        lowestFree = number;
        continue;
      }
      auto& copy = copies_.emplace_back(ioContext(), number);
      copy.async_wait(Descriptor::wait_read, [answered = answered_](boost::system::error_code error) {
        if (!error) ++*answered;
      });
    }
  }

  int ends_[2] = {-1, -1};
  std::deque<Descriptor> copies_;
  const std::shared_ptr<std::atomic<std::size_t>> answered_ = std::make_shared<std::atomic<std::size_t>>(0);
  std::jthread thread_;
};

class HttpClientTest : public testing::Test {
 protected:
  HttpClientTest() {
    platform.reach({"api.example.test"}, server.port(), server.certificatePem());
    platform.reach({"full.example.test"}, full.port(), server.certificatePem());
  }

  Task<HttpResponse> get(std::string host) const { return client.send({.url = "https://" + host + "/"}); }

  TestPlatform platform;
  standin::HttpsServer server;
  FullPort full;
  const platform::HttpClient client;
};

// libcurl may tell of a socket's end only after it has closed it, when another thread may own the number already.
TEST_F(HttpClientTest, ASocketThatLibcurlClosesLeavesTheReactorWithoutTouchingItsNumber) {
  constexpr int kRounds = 20, kEach = 4;
  NumberTaker taker;
  for (int round = 0; round < kRounds; ++round) {
    std::deque<Started<HttpResponse>> connecting, reading;
    for (int i = 0; i < kEach; ++i) connecting.emplace_back(get("full.example.test"));
    ASSERT_TRUE(eventually([&] { return full.pending() == kEach; }));
    for (int i = 0; i < kEach; ++i) {
      reading.emplace_back(get("api.example.test"));
      server.next();
    }
    for (const auto& each : connecting) each.cancel();
    for (const auto& each : reading) each.cancel();
    ASSERT_TRUE(eventually([&] {
      return std::ranges::all_of(connecting, &Started<HttpResponse>::isDone) &&
             std::ranges::all_of(reading, &Started<HttpResponse>::isDone) && full.pending() == 0;
    }));

    Started<HttpResponse> hungUpOn(get("api.example.test"));
    server.next()->respond(Reply::dropped());
    EXPECT_THROW(hungUpOn.get(), platform::TransportError);
  }
  EXPECT_TRUE(taker.allDeliver());

  server.answer(Reply::json("{}"));
  EXPECT_EQ(blockOn(get("api.example.test")).status, 200);
}

}  // namespace
}  // namespace halvane::test
