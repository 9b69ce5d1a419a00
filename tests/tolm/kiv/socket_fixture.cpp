/*
 * Sets up a socket against a local server and gives the tests their steps. A connection starts
 * with connect and greet; batches go through deliver, and a loss is followed by awaitRetry or
 * expectNoRetry. Both deliver and awaitLoss settle the executors, so that a test does not advance
 * the clock too early.
 */
#include "tests/tolm/kiv/socket_fixture.h"

namespace halvane::test {

Task<KivToken> SocketFixture::Tokens::getToken() {
  const auto token = current.get();
  if (!token) throw OndriMeetingsClientException("No token");
  co_return *token;
}

SocketFixture::SocketFixture()
    : scope(Executor::serial(), [record = failures](const std::exception_ptr& failure) { record(traceOf(failure)); }),
      options{.url = {.domain = "example.test", .subdomain = "push", .path = "/pconnect"},
              .tolmId = "42",
              .productId = "QV",
              .config = TolmConfig::Builder().set(0).set(1).set(2).set(3).build(),
              .tokenListener = tokens} {
  platform.reach({"push.example.test", "push.tolm.example.test", "push.other.test"}, server.port(),
                 server.certificatePem());
  createSocket();
}

SocketFixture::~SocketFixture() {
  scope.cancel();
  // Work that is still ending may log, so the search for tokens has to come after this.
  settle();
  EXPECT_FALSE(logs.contains("secret-"));
}

void SocketFixture::createSocket() {
  socket = KivSocket::create(scope, options);
  published.emplace(socket->messages());
}

void SocketFixture::connect() {
  onStrand([&] { socket->connect(); });
}

void SocketFixture::disconnect(bool forgetSession) {
  onStrand([&] { socket->disconnect(forgetSession); });
}

SocketFixture::Peer SocketFixture::greet() {
  auto peer = server.acceptSocket();
  deliver(peer, R"([{"mtype":0,"seq":0,"msg":{"sid":"s1","xa":"secret-key"}}])");
  EXPECT_TRUE(becomes<KivSocket::Connected>());
  // Forgets the greeting's own batch, so that tests see only what they deliver.
  published->clear();
  return peer;
}

SocketFixture::Peer SocketFixture::connected() {
  connect();
  return greet();
}

void SocketFixture::deliver(const Peer& peer, std::string batch) {
  peer->sendText(std::move(batch));
  // The acknowledgement shows that the batch has arrived over real I/O; settle alone would not
  // wait for that.
  EXPECT_THAT(peer->nextText(), testing::StartsWith(R"({"s":)"));
  settle();
}

void SocketFixture::awaitLoss() {
  ASSERT_TRUE(becomes<KivSocket::Disconnected>());
  settle();
  // The close of a connection has a 2 second timer, which can end through real I/O that settle
  // does not wait for.
  ASSERT_TRUE(eventually([&] { return !clock.hasTimerIn(2s); }));
}

void SocketFixture::awaitRetry(Duration wait) {
  awaitLoss();
  ASSERT_TRUE(clock.hasTimerIn(wait));
  clock.advance(wait);
}

void SocketFixture::expectNoRetry() {
  awaitLoss();
  EXPECT_EQ(clock.pendingTimers(), 0U);
}

std::vector<std::vector<int>> SocketFixture::publishedTypes() const {
  std::vector<std::vector<int>> types;
  for (const auto& batch : published->all()) {
    types.emplace_back();
    for (const auto& message : batch) types.back().push_back(message.type);
  }
  return types;
}

}  // namespace halvane::test
