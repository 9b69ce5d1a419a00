#include "standin/https_server.h"

#include <gmock/gmock.h>

#include "tests/standin/raw_client.h"

namespace halvane::standin {
namespace {

using test::RawClient;
using testing::ElementsAre;

TEST(HttpsServer, AnswersFromItsScriptOnOneConnectionAndKeepsTheRequests) {
  HttpsServer server;
  server.answer(Response::json("any"));
  server.answer(pathEndsWith("/b"), Response::json("routed"));
  // The 1 lets one matching request pass first: of the three to /b, the first gets "routed", the
  // second "once" and the third "routed" again.
  server.answerOnce(pathEndsWith("/b"), Response::json("once", 503), 1);

  RawClient client(server);
  // This is larger than one TLS record can hold, so the server has to assemble the body from
  // several reads.
  const std::string body(100'000, 'x');
  std::vector<std::string> answers;
  for (const char* target : {"/a?k=1%202&empty=", "/b", "/b", "/b"}) {
    client.send({.method = "PUT", .target = target, .headers = {{"X-Empty", ""}}, .body = body});
    answers.push_back(client.receive().body);
  }

  EXPECT_THAT(answers, ElementsAre("any", "routed", "once", "routed"));
  const Request first = server.requests().at(0);
  EXPECT_EQ(first.parameters(), (Pairs{{"k", "1 2"}, {"empty", ""}}));
  EXPECT_EQ(first.header("x-empty"), "");
  EXPECT_EQ(first.body, body);
  EXPECT_EQ(server.connectionCount(), 1);
}

TEST(HttpsServer, HoldsRequestsUntilTheyAreAnsweredOrAbandoned) {
  HttpsServer server;
  RawClient patient(server);
  patient.send({.method = "GET", .target = "/patient"});
  // The temporary client closes its connection at the end of this statement, which is what
  // abandons the request.
  RawClient(server).send({.method = "GET", .target = "/hasty"});

  server.next(pathEndsWith("/hasty"))->waitUntilAbandoned();
  // Ten bytes are announced but five arrive, and the client's read comes back short because the
  // connection ends.
  server.next()->respond({.body = "0123456789", .delivery = Delivery::Truncated});
  EXPECT_EQ(patient.receive().body, "01234");
}

TEST(HttpsServer, CanBeUnreachableForAWhile) {
  HttpsServer server;
  RawClient before(server);
  server.setReachable(false);
  EXPECT_EQ(before.read(1), "");
  EXPECT_THROW(RawClient{server}, std::runtime_error);
  server.setReachable(true);
  EXPECT_NO_THROW(RawClient{server});
}

class WebSocketTest : public testing::Test {
 protected:
  void SetUp() override {
    client.upgrade("/socket");
    socket = server.acceptSocket();
    ASSERT_EQ(client.receive().status, 101);
  }

  // The socket outlives its server.
  std::shared_ptr<WebSocket> socket;
  HttpsServer server;
  RawClient client{server};
};

TEST_F(WebSocketTest, ExchangesFramesInOrderAndCloses) {
  socket->sendText("t");
  socket->sendRaw("raw");
  socket->sendPing("p");
  // Nine bytes: a text frame of three, the three raw bytes without any header, and a ping of
  // three.
  EXPECT_EQ(client.read(9), "\x81\x01traw\x89\x01p");
  client.sendFrame('\x89', "q");
  EXPECT_EQ(client.read(3), "\x8a\x01q");

  client.sendFrame('\x81', "hi");
  EXPECT_EQ(socket->nextText(), "hi");
  socket->close(4000, "x");
  // The payload length of 3 covers the two code bytes, 0x0fa0 for 4000, and the one-letter reason.
  EXPECT_EQ(client.read(5), "\x88\x03\x0f\xa0x");
  client.sendFrame('\x88', "\x0f\xa0ok");
  EXPECT_EQ(socket->nextFrame(), (Frame{Frame::Kind::Close, "ok", 4000}));
}

TEST_F(WebSocketTest, StillListensWhenSilent) {
  socket->fallSilent();
  client.sendFrame('\x89', "");
  client.sendFrame('\x88', "\x03\xe8zz");
  EXPECT_EQ(socket->nextFrame(Frame::Kind::Close).payload, "zz");
  EXPECT_FALSE(socket->hasEnded());

  socket->cut();
  socket->waitUntilEnded();
  // An empty read up to the end shows that neither the ping nor the close frame was answered.
  EXPECT_EQ(client.read(1), "");
}

}  // namespace
}  // namespace halvane::standin
