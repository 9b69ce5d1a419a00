/*
 * Tests how a KivSocket connects, reports failures, retries, resumes its session and lets go of a
 * connection. The tests play the server by hand through the fixture: they take the upgrade,
 * deliver batches or break the connection, then advance the test clock to the exact moment of a
 * retry. The query parameters of the next request show which session the socket still remembers.
 */
#include <fmt/format.h>

#include "tests/tolm/kiv/socket_fixture.h"

namespace halvane::test {
namespace {

using standin::Response;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

class SocketConnection : public SocketFixture {
 protected:
  /// The failure of a `connect` whose upgrade `serve` spoils.
  std::string failureOfConnect(const std::function<void()>& serve = [] {}) {
    failures.clear();
    connect();
    serve();
    EXPECT_TRUE(eventually([&] { return failures.size() == 1; }));
    settle();
    // A failed first connect leaves no timer behind, neither its own timeout nor a retry.
    EXPECT_EQ(clock.pendingTimers(), 0U);
    return failures.last().value_or("");
  }
};

TEST_F(SocketConnection, IdentifiesItselfAndPassesThroughItsStates) {
  options.displayName = "Zoë & co+";
  options.appInfo.userAgent = "App/1";
  createSocket();
  EXPECT_EQ(socket->connectionState().get().toString(), "Disconnected(connectionTime=0s)");

  connect();
  connect();
  const auto exchange = server.next();
  const auto& request = exchange->request();
  EXPECT_EQ(socket->connectionState().get().toString(), "Open");
  // Both nocache and tid carry the test clock's start. The config is 15 because the fixture sets 0
  // to 3: 1 + 2 + 4 + 8. The name is percent-encoded as UTF-8, so ë takes two bytes.
  EXPECT_EQ(request.target,
            "/pconnect?nocache=1700000000000&prd=QV&config=15&oscode=iOS&tolmid=42&useagent=true"
            "&dname=Zo%C3%AB%20%26%20co%2B&sessiontype=64&ticket=secret-ticket&tid=42_QV_1700000000000&authtype=13");
  EXPECT_EQ(request.serverName, "push.example.test");
  EXPECT_EQ(request.header("Host"), "push.example.test");
  EXPECT_EQ(request.header("User-Agent"), "App/1 KivMobile/1.0.0-dev03");
  EXPECT_EQ(request.header("x-kiv-lifetime"), "0");

  const auto peer = exchange->accept();
  ASSERT_TRUE(becomes<KivSocket::Connecting>());
  // The upgrade alone leaves the socket Connecting; this message makes it Connected. The numeric
  // sid is kept as text, and xa prints as true so that the key stays out of the output.
  deliver(peer, R"([{"mtype":-4,"msg":{"sid":7,"xa":"secret-key"}}])");
  EXPECT_THAT(socket->connectionState().get().toString(),
              HasSubstr(R"(Connected(message=KivMessage(eventId=null, status=-1, type=-4, data={"sid":7,"xa":true},)"));
  EXPECT_EQ(onStrand([&] { return socket->sessionId(); }), "7");
  EXPECT_EQ(server.connectionCount(), 1);
  EXPECT_TRUE(logs.contains("&ticket=true&"));
}

TEST_F(SocketConnection, AFailedConnectIsReportedAndNotRepeated) {
  const std::pair<Response, std::string> answers[] = {
      {Response::json("{}"), "Handshake exception, expected status code 101 but was 200"},
      {Response::corruptUpgrade(std::nullopt), "Server should specify header Sec-WebSocket-Accept"},
      {Response::corruptUpgrade("wrong"), "Failed to verify server accept header. Expected: "},
      {Response::dropped(), "The connection ended"},
  };
  for (const auto& [answer, text] : answers) {
    EXPECT_THAT(failureOfConnect([&] { server.next()->respond(answer); }), HasSubstr(text));
  }
  const auto stall = [&] {
    // Taking the request first ensures that the attempt is under way before the 30 seconds pass.
    const auto exchange = server.next();
    clock.advance(30s);
    exchange->waitUntilAbandoned();
  };
  EXPECT_THAT(failureOfConnect(stall), HasSubstr("Timed out waiting for 30000 ms"));
  connected();
}

TEST_F(SocketConnection, TheTicketGoesOnlyToAVerifiedServer) {
  // The fixture routes push.other.test to the same server, so the connection arrives there and
  // fails on the certificate's name.
  options.url.domain = "other.test";
  createSocket();
  EXPECT_THAT(failureOfConnect(), HasSubstr("hostname mismatch"));

  options.url.domain = "example.test";
  createSocket();
  configurePlatform([](PlatformSettings& settings) { settings.trustedCertificates.clear(); });
  EXPECT_THAT(failureOfConnect(), HasSubstr("self-signed"));
  EXPECT_TRUE(server.requests().empty());
}

// The waits grow from 5 to 15 to 30 seconds and then end, which makes four connections with the
// first. An upgrade that is accepted but never acknowledged does not restart the count.
TEST_F(SocketConnection, TriesThreeTimesWhateverSpoilsAnAttempt) {
  connected()->cut();
  awaitRetry(5s);
  server.next()->respond(Response::dropped());
  awaitRetry(15s);
  server.acceptSocket()->close();
  awaitRetry(30s);
  server.next()->respond(Response::json("{}", 503));
  expectNoRetry();
  EXPECT_EQ(server.connectionCount(), 4);
}

TEST_F(SocketConnection, ResumesItsSessionAndCountsAnewOnceAcknowledged) {
  auto peer = connected();
  deliver(peer, R"([{"mtype":-3,"msg":{"sid":"s2"}}])");
  peer->cut();
  awaitRetry(5s);
  peer = greet();
  EXPECT_EQ(peer->request().parameter("i"), "s2");
  EXPECT_EQ(peer->request().parameter("xa"), "secret-key");

  // A message without a type asks for a reconnection. Its batch is acknowledged before the close.
  deliver(peer, R"([{"mtype":0,"msg":{"sid":" "}},{"seq":1}])");
  EXPECT_EQ(peer->nextFrame(), closeFrame(1000, "OK"));
  // The wait is 5 seconds again, not 15, because the greeting in between restarted the count.
  awaitRetry(5s);
  EXPECT_EQ(greet()->request().parameter("i"), std::nullopt);
}

TEST_F(SocketConnection, StaysAwayWhenToldTo) {
  for (const int type : {-5, -11}) {
    // In the second round this also shows that an explicit connect still works after retries were
    // forbidden.
    const auto peer = connected();
    deliver(peer, fmt::format(R"([{{"mtype":{}}}])", type));
    peer->cut();
    expectNoRetry();
  }
}

TEST_F(SocketConnection, ADomainChangeStartsAFreshSessionThere) {
  const auto peer = connected();
  deliver(peer, R"([{"mtype":-25,"msg":{"domain":"tolm.example.test"}}])");
  peer->close();
  expectNoRetry();

  const auto request = connected()->request();
  EXPECT_EQ(request.header("Host"), "push.tolm.example.test");
  EXPECT_FALSE(request.parameter("i") || request.parameter("xa"));
}

TEST_F(SocketConnection, AMalformedSystemMessageCostsOnlyItself) {
  const auto peer = connected();
  // The sid s9 is well formed but shares its message with a bad xa, so neither is taken and the
  // later retry still resumes s1. The new domain is not a plain host name, and the host stays as
  // it was.
  deliver(peer, R"([{"mtype":7},{"mtype":0,"msg":"text"},{"mtype":0,"msg":{"sid":"s9","xa":{}}},
                    {"mtype":-25,"msg":{"domain":"evil.test/?"}},{"mtype":-2},{"mtype":8}])");
  EXPECT_THAT(publishedTypes(), ElementsAre(ElementsAre(7, -2, 8)));

  peer->cut();
  awaitRetry(5s);
  const auto request = greet()->request();
  EXPECT_EQ(request.header("Host"), "push.example.test");
  EXPECT_EQ(request.parameter("i"), "s1");
}

TEST_F(SocketConnection, DisconnectEndsAConnectionAWaitOrAnUpgrade) {
  const auto peer = connected();
  clock.advance(1500ms);
  disconnect(false);
  EXPECT_EQ(socket->connectionState().get().toString(), "Disconnected(connectionTime=1.5s)");
  EXPECT_EQ(peer->nextFrame(), closeFrame(1000, "OK"));
  expectNoRetry();

  connected()->cut();
  awaitLoss();
  disconnect(false);
  expectNoRetry();

  connect();
  const auto exchange = server.next();
  EXPECT_EQ(exchange->request().parameter("i"), "s1");
  // As a caller does to start afresh.
  onStrand([&] {
    // Both calls run in one turn of the strand, so the end of the old upgrade must not disturb the
    // new one.
    socket->disconnect(true);
    socket->connect();
  });
  exchange->waitUntilAbandoned();
  const auto request = greet()->request();
  EXPECT_FALSE(request.parameter("i") || request.parameter("xa"));
}

TEST_F(SocketConnection, TheEndOfItsScopeClosesAndFreesIt) {
  const auto peer = connected();
  // The fixture gives up its reference here, so the weak pointer expires only if nothing else
  // holds on to the socket.
  const std::weak_ptr<KivSocket> weak = std::exchange(socket, nullptr);
  scope.cancel();
  EXPECT_EQ(peer->nextFrame(), closeFrame(1000, ""));
  EXPECT_TRUE(eventually([&] { return weak.expired(); }));
}

// Resuming without a hold and holding twice must send nothing extra: the peer would otherwise see
// a frame other than the one expected next.
TEST_F(SocketConnection, OnHoldItIgnoresACallToReconnect) {
  const auto peer = connected();
  const auto before = socket->connectionState().get();
  onStrand([&] {
    socket->resume();
    socket->hold();
    socket->hold();
  });
  EXPECT_EQ(peer->nextText(), ".");
  // -1 is the type a message without one falls back to, which off hold would bring a reconnection.
  deliver(peer, R"([{"mtype":-1}])");
  EXPECT_EQ(socket->connectionState().get().toString(), "Hold");

  onStrand([&] { socket->resume(); });
  EXPECT_EQ(peer->nextText(), ",");
  EXPECT_EQ(socket->connectionState().get(), before);
}

TEST_F(SocketConnection, RenewsAnOAuthTicketWhenItHasChanged) {
  const KivToken::Scopes scopes{.organisation = "org", .user = "usr", .operation = "op"};
  tokens->current.set(OAuthToken("secret-1", "2", scopes));
  const auto peer = connected();
  // A period is 30 seconds, made of two pings 15 seconds apart. The batch after each pong ensures
  // that the socket has read the pong before time moves on.
  const auto passPeriod = [&] {
    for (int half = 0; half < 2; ++half) {
      clock.advance(15s);
      EXPECT_EQ(peer->nextText(), "-");
      peer->sendText("");
      deliver(peer, R"([{"mtype":7}])");
    }
  };
  // The token is unchanged, so nothing is sent; a stray frame would fail the next period's check
  // for a ping.
  passPeriod();
  tokens->current.set(std::nullopt);
  passPeriod();
  tokens->current.set(OAuthToken("secret-2", "2", scopes));
  clock.advance(30s);

  EXPECT_THAT(peer->request().target,
              testing::EndsWith("&ticket=secret-1&orgscope=org&userscope=usr&oprscope=op&authtype=2"));
  EXPECT_EQ(peer->nextText(), "-");
  // The renewal goes out 90 seconds after the start, hence its id: 1700000000000 + 90000.
  EXPECT_EQ(peer->nextText(), R"({"i":"1700000090000","o":"kivreauth@PS:kivreauth","d":{"ticket":"secret-2",)"
                              R"("oprscope":"op","userscope":"usr","orgscope":"org","authtype":"2"}})");
  EXPECT_THAT(
      logs.tagged("TolmWebSockets"),
      testing::AllOf(
          Contains(HasSubstr("Vrel Socket OAuth Token Refresh Exception ===> null ")),
          Contains(HasSubstr(
              R"(Vrel Socket INFO ===> Session Send Frame Frame TEXT (fin=true, buffer len = 9) ==> {"s":"0"})")),
          Contains(HasSubstr(R"("ticket":true)"))));
  EXPECT_FALSE(logs.contains("secret-"));
}

}  // namespace
}  // namespace halvane::test
