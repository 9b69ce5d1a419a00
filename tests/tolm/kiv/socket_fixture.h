#pragma once

#include <gmock/gmock.h>

#include "standin/https_server.h"
#include "support/slot.h"
#include "tests/support/captured_logs.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_platform.h"
#include "tests/support/wait.h"
#include "tolm/kiv/kiv_socket.h"

namespace halvane::test {

/// A socket and its server, over real TLS and on the test clock.
class SocketFixture : public testing::Test {
 protected:
  using Peer = std::shared_ptr<standin::WebSocket>;

  struct Tokens : KivSocket::TokenListener {
    /// Fails while there is none.
    Task<KivToken> getToken() override;

    Slot<std::optional<KivToken>> current{OndriToken("secret-ticket", "13")};
  };

  SocketFixture();
  ~SocketFixture() override;

  template <class F>
  auto onStrand(F function) {
    return blockOn(runOn(scope.executor(), std::move(function)));
  }

  template <class Kind>
  testing::AssertionResult becomes() const {
    return eventually([&] { return socket->connectionState().get().is<Kind>(); });
  }

  /// Replaces the socket by one with the present `options`.
  void createSocket();
  void connect();
  void disconnect(bool forgetSession);
  /// Accepts the next upgrade and acknowledges the connection.
  Peer greet();
  Peer connected();
  /// Returns once the socket has dealt with the batch.
  void deliver(const Peer& peer, std::string batch);
  /// Waits for the loss of the connection, and for the end of its close.
  void awaitLoss();
  /// Expects the socket to try again after exactly `wait`, and lets that pass.
  void awaitRetry(Duration wait);
  void expectNoRetry();
  /// The types of the published messages, batch by batch.
  std::vector<std::vector<int>> publishedTypes() const;

  TestPlatform platform;
  TestClock clock;
  CapturedLogs logs;
  standin::HttpsServer server;
  Recorder<std::string> failures;
  Scope scope;
  std::shared_ptr<Tokens> tokens = std::make_shared<Tokens>();
  KivSocket::Options options;
  std::shared_ptr<KivSocket> socket;
  std::optional<Observed<KivBatch>> published;
};

inline standin::Frame closeFrame(int code, std::string reason) {
  return {standin::Frame::Kind::Close, std::move(reason), code};
}

}  // namespace halvane::test
