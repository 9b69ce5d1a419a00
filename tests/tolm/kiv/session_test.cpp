/*
 * Tests an open session: batches and their acknowledgements, fragments, listeners, pings, requests
 * and closes. Apart from one test that opens a session directly, they greet a KivSocket through
 * the fixture and then play its peer. The peer reads frames in order, so a frame that should not
 * have been sent fails the next expectation.
 */
#include <fmt/format.h>

#include "tests/support/started.h"
#include "tests/tolm/kiv/socket_fixture.h"
#include "tolm/kiv/internals/tolm_web_sockets.h"

namespace halvane::test {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class SocketSession : public SocketFixture {
 protected:
  // `send` is called on the strand, and Started runs the task it returns, so a test can go on
  // while the answer is outstanding.
  Started<Result<KivEvent>> send(KivEvent::Request request = KivTask("QV", "stats", {})) {
    return Started(onStrand([&] { return socket->send(request); }), scope.executor());
  }
};

std::string failureText(const Result<KivEvent>& result) {
  return result.error() ? traceOf(result.error()->cause) : "a success";
}

TEST_F(SocketSession, AcknowledgesEveryBatchAndNothingElse) {
  const auto peer = connected();
  peer->sendText("[]");
  peer->sendBinary(R"([{"mtype":5,"seq":40}])");
  // The first acknowledgement is for this batch, so the unreadable text and the binary frame
  // before it got none. Message 42 carries an eid and is not published; a blank eid counts as
  // none.
  peer->sendText(R"([{"mtype":7,"seq":41},{"eid":"1","seq":42},{"eid":" ","mtype":8,"seq":43}])");
  peer->sendText(R"([{"eid":"2","seq":41}])");
  EXPECT_EQ(peer->nextText(), R"({"s":"41,42,43"})");
  EXPECT_EQ(peer->nextText(), R"({"s":"41"})");
  settle();
  EXPECT_THAT(publishedTypes(), ElementsAre(ElementsAre(7, 8), IsEmpty()));
  EXPECT_TRUE(logs.contains("Failed to parse incoming message: Frame TEXT (fin=true, buffer len = 2)"));
}

TEST_F(SocketSession, JoinsFragmentsAroundAPing) {
  const auto peer = connected();
  // An unfinished text of 8 bytes, a ping, 9 more bytes and an empty final fragment. The s suffix
  // keeps the zero bytes inside the literals.
  peer->sendRaw("\x01\x08[{mtype:"s + "\x89\x01p" + "\x00\x09"s + "7,seq:3}]" + "\x80\x00"s);
  EXPECT_EQ(peer->nextFrame(), (standin::Frame{standin::Frame::Kind::Pong, "p"}));
  EXPECT_EQ(peer->nextText(), R"({"s":"3"})");
}

TEST_F(SocketSession, WaitsForASlowReaderAndLosesNothing) {
  constexpr int kCount = 200;
  const auto peer = connected();
  // This second reader takes nothing at first, so only one batch is published and the later
  // acknowledgements are held back.
  std::optional slow(socket->messages().read());
  for (int type = 1; type <= kCount; ++type) peer->sendText(fmt::format("[{{mtype:{0},seq:{0}}}]", type));
  peer->nextText();
  settle();
  EXPECT_EQ(published->size(), 1U);

  for (int type = 1; type <= kCount / 2; ++type) ASSERT_EQ(blockOn(slow->next())->at(0).type, type);
  // Dropping the reader half-way must free the socket to go through the rest.
  slow.reset();
  for (int type = 2; type <= kCount; ++type) ASSERT_EQ(peer->nextText(), fmt::format(R"({{"s":"{}"}})", type));
  settle();
  EXPECT_EQ(published->size(), kCount);
}

TEST_F(SocketSession, OffersEachMessageToTheListenerForItsType) {
  struct Listener : KivSocket::MessageListener, KivSocket::ChatMessageListener {
    Task<> onType1(KivMessage) override { co_return calls("1"); }
    Task<> onType2(KivMessage) override { throw std::runtime_error("refused"); }
    Task<> onTypes250To253(KivMessage) override { co_return calls("25x"); }
    Task<> onOtherType(KivMessage) override { co_return calls("other"); }
    void onChatType10(const KivMessage&) override { calls("chat"); }
    Recorder<std::string> calls;
  };
  const auto listener = std::make_shared<Listener>();
  const auto peer = connected();
  onStrand([&] { socket->setOnMessageListener(listener); });
  // Without a chat listener, type 10 is published but offered to nobody.
  deliver(peer, "[{mtype:1},{mtype:10},{mtype:253},{mtype:254}]");
  onStrand([&] { socket->setOnChatMessageListener(listener); });
  // The failure on type 2 costs the rest of its batch: type 1 is not offered and nothing is
  // published, yet deliver still sees the acknowledgement.
  deliver(peer, "[{mtype:2},{mtype:1}]");
  deliver(peer, "[{mtype:10}]");

  EXPECT_THAT(listener->calls.all(), ElementsAre("1", "25x", "other", "chat"));
  EXPECT_THAT(publishedTypes(), ElementsAre(ElementsAre(1, 10, 253, 254), ElementsAre(10)));
}

TEST_F(SocketSession, PingsAndGivesUpWithoutAPong) {
  const auto peer = connected();
  clock.advance(15s);
  EXPECT_EQ(peer->nextText(), "-");
  // The pong comes 29 seconds into the 30 allowed, and the next ping is due 15 seconds after it.
  clock.advance(29s);
  peer->sendText("");
  ASSERT_TRUE(eventually([&] { return clock.hasTimerIn(15s); }));

  // One that comes before the ping does not count.
  peer->sendText("");
  deliver(peer, "[{mtype:7}]");
  // Of these 45 seconds, 15 lead up to the ping and 30 are the wait for its pong, so the last
  // millisecond decides.
  clock.advance(45s - 1ms);
  EXPECT_EQ(peer->nextText(), "-");
  EXPECT_TRUE(socket->connectionState().get().is<KivSocket::Connected>());
  clock.advance(1ms);
  EXPECT_EQ(peer->nextFrame(), closeFrame(1011, "Ping Timeout"));
  awaitRetry(5s);
}

TEST_F(SocketSession, NewPingTimesStartThePingerAnew) {
  const kiv::TolmWebSockets opener(scope, [] {});
  Started opening(opener.tolmSession({.server = {"push.example.test", 443}, .path = "/", .userAgent = "test"}),
                  scope.executor());
  const auto peer = server.acceptSocket();
  const auto session = opening.get();

  // An interval of zero stops the pinging and leaves no timer.
  onStrand([&] { session->setPingTimes({.interval = 0s}); });
  settle();
  EXPECT_EQ(clock.pendingTimers(), 0U);
  onStrand([&] { session->setPingTimes({.interval = 1s, .timeout = 3s}); });
  // The ping goes out after 1 second and its timeout follows 3 seconds later.
  clock.advance(4s);
  EXPECT_EQ(peer->nextText(), "-");
  EXPECT_THAT([&] { blockOn(scope.run(session->nextBatch())); },
              testing::ThrowsMessage<std::exception>("Ping timeout"));
}

TEST_F(SocketSession, ClosesWithTheReasonThatFits) {
  // Codes and lengths are big-endian: 03e9 is 1001, and 03ee is 1006, which may not be sent in a
  // close frame, so the answer is 1000. The last head announces 2^24 + 1 = 16777217 bytes and is
  // refused before the payload has come.
  const std::pair<std::string, standin::Frame> cases[] = {
      {"\x88\x06\x03\xe9gone", closeFrame(1001, "gone")},
      {"\x88\x00"s, closeFrame(1000, "OK")},
      {"\x88\x02\x03\xee", closeFrame(1000, "")},
      {"\x81\x02{}", closeFrame(1000, "")},
      {"\x83\x00"s, closeFrame(1002, "Unknown opcode")},
      {"\x82\x7f\0\0\0\0\x01\0\0\x01x"s, closeFrame(1009, "Frame is too big: 16777217. Max size is 16777216")},
  };
  connect();
  for (const auto& [bytes, close] : cases) {
    const auto peer = greet();
    peer->sendRaw(bytes);
    EXPECT_EQ(peer->nextFrame(), close) << testing::PrintToString(bytes);
    awaitRetry(5s);
  }
}

TEST_F(SocketSession, GivesASilentPeerTwoSecondsToClose) {
  const auto peer = connected();
  peer->fallSilent();
  // The server has fallen silent once its loop has come to this.
  std::promise<void> silent;
  server.loop()->post([&] { silent.set_value(); });
  silent.get_future().wait();

  disconnect(true);
  EXPECT_EQ(peer->nextFrame(), closeFrame(1000, "OK"));
  // The connection must outlast 1999 ms and end at 2000.
  clock.advance(2s - 1ms);
  EXPECT_FALSE(peer->hasEnded());
  clock.advance(1ms);
  peer->waitUntilEnded();
}

TEST_F(SocketSession, MatchesAnswersToRequestsOfTheSameMillisecond) {
  const auto peer = connected();
  auto first = send();
  auto second = send();
  EXPECT_EQ(peer->nextText(), R"({"i":"1700000000000","o":"teg@QV:stats"})");
  // Time stands still, so the second id is raised by one to stay unique. The answers then come in
  // reverse order and are matched by id.
  EXPECT_EQ(peer->nextText(), R"({"i":"1700000000001","o":"teg@QV:stats"})");
  deliver(peer, R"([{"eid":"1700000000001","rs":2},{"eid":"1700000000000","rs":1}])");
  EXPECT_EQ(first.get().data().value().response.value().status, 1);
  EXPECT_EQ(second.get().data().value().response.value().status, 2);
}

TEST_F(SocketSession, ARequestFailsWithoutAnAnswer) {
  EXPECT_THAT(failureText(send().get()), HasSubstr("no open session"));

  const auto peer = connected();
  auto hasty = send({.timeout = 1s});
  // With -1ms the request outlives the advance and ends only with its session.
  auto patient = send({.timeout = -1ms});
  peer->nextText();
  peer->nextText();
  clock.advance(1s);
  EXPECT_THAT(failureText(hasty.get()),
              HasSubstr("Timeout occurred while waiting for response to event: 1700000000000"));
  deliver(peer, R"([{"eid":"1700000000000"}])");
  EXPECT_FALSE(patient.isDone());

  peer->cut();
  EXPECT_THAT(failureText(patient.get()), HasSubstr("session has ended"));
}

TEST_F(SocketSession, ALastRequestLeavesThoughEverythingEndsBehindIt) {
  const auto peer = connected();
  const std::string report(300'000, 'r');
  // All three calls fall in one turn of the strand and nobody awaits the request, yet the whole
  // report must arrive ahead of the close.
  onStrand([&] {
    std::ignore = socket->send(KivTask("QV", "stats", {{"report", report}}));
    std::exchange(socket, nullptr)->disconnect(true);
    scope.cancel();
  });
  EXPECT_NE(peer->nextText().find(report), std::string::npos);
  EXPECT_EQ(peer->nextFrame(), closeFrame(1000, "OK"));
}

}  // namespace
}  // namespace halvane::test
