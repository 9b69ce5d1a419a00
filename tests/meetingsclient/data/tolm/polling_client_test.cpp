/*
 * Runs the polling client against a local HTTPS server, with a clock that the tests move by hand.
 * Creating the client starts a registration, whose answer supplies the session id and key for the
 * polls that follow. Each poll acknowledges the sequence numbers of the last answer that was
 * accepted, and the events in the answers go to the owner. The tests hold back, spoil or cut off
 * answers to see when the client repeats a poll, pauses, registers again or stops.
 */
#include "meetingsclient/data/tolm/polling_client.h"

#include <atomic>

#include <gmock/gmock.h>

#include "standin/https_server.h"
#include "support/slot.h"
#include "tests/support/captured_logs.h"
#include "tests/support/started.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_platform.h"
#include "tests/support/wait.h"

namespace halvane::test {
namespace {

using standin::Pairs;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using Reply = standin::Response;

const auto kRegistrations = standin::pathEndsWith("/register");
const auto kPolls = standin::pathEndsWith("/tolmevent");

// Plays the host: it supplies credentials and host names and records what the client reports.
struct Owner : OndriTolmHandlerProtocol {
  // Reads the token anew on each call, so a token that a test sets halfway is used by the requests
  // made after it.
  Task<TolmCredentials> getCredentials() override { co_return TolmCredentials{token.get(), "13", "IOS", "Ann & Bo"}; }
  std::string getTolmDomain() override { return domain; }
  std::string getTolmSubDomain() override { return subDomain; }
  void updatePollingConnection(bool connected) override { connections(connected); }
  void onMessage(std::string opr, std::string message) override {
    events(opr + " " + message);
    if (afterEvent) afterEvent();
  }

  Slot<std::string> token;
  std::string subDomain = "eu";
  std::string domain = "tolm.example.test";
  // Runs inside onMessage, which lets a test act on the client while it is still working through
  // an answer.
  std::function<void()> afterEvent;
  Recorder<bool> connections;
  Recorder<std::string> events;
};

class Polling : public testing::Test {
 protected:
  // Leads the made-up host name to the local server and supplies its certificate, so the client
  // can use its normal addresses over TLS.
  Polling() {
    platform.reach({"eu.tolm.example.test"}, server.port(), server.certificatePem());
    owner->token.set("SECRET-first");
  }

  ~Polling() override {
    // Ends the session's work while the fixture still exists, since the client holds callbacks
    // that read members such as isOnline.
    session.cancel();
    settle();
  }

  // Runs the function on the session's serial executor and blocks the test thread until it is
  // done, so the client is not used from two threads at once.
  template <class F>
  std::invoke_result_t<F&> onStrand(F function) {
    return blockOn(runOn(session.executor(), std::move(function)));
  }

  void create(bool isCustomDomain = false) {
    onStrand([&] {
      // The client is given a function and not a value for the network state, so a later change of
      // isOnline reaches it.
      client = TolmPollingClient::create(
          session, {"u7", owner, "SECRET-first", [this] { return isOnline.load(); }, isCustomDomain});
    });
  }

  // Starts a registration without waiting for its result, so the test can answer the request in
  // the meantime.
  Started<Result<>> registering() {
    return Started(onStrand([&] { return client->registerTolmSession(); }));
  }

  void acceptRegistration(const std::string& sid = "s1") {
    // The entry has sequence number 1, which is why the first poll after it acknowledges "1" in
    // most tests below.
    server.next(kRegistrations)->respond(Reply::json("[{seq:1, msg:{sid:" + sid + ", xa:SECRET-xa}}]"));
  }

  /// Answers the next poll, and gives what that poll acknowledged.
  std::optional<std::string> answerPoll(Reply reply) {
    const auto poll = server.next(kPolls);
    poll->respond(std::move(reply));
    return poll->request().parameter("s");
  }

  std::optional<std::string> sessionId() {
    const auto answer = onStrand([&] { return client->registerAnswer(); });
    return answer ? std::optional(answer->sId) : std::nullopt;
  }

  TestPlatform platform;
  TestClock clock;
  CapturedLogs logs;
  standin::HttpsServer server;
  const std::shared_ptr<Owner> owner = std::make_shared<Owner>();
  std::atomic<bool> isOnline = true;
  Scope session{Executor::serial()};
  std::shared_ptr<TolmPollingClient> client;
};

TEST(PollingRecords, PrintTheirNamesAndNoTokenOrMessage) {
  EXPECT_EQ(textOf(TolmCredentials{"SECRET", "13", "IOS", "Ann"}),
            "TolmCredentials(token=true, authType=13, osCode=IOS, dName=Ann)");
  EXPECT_EQ(textOf(TolmCredentials{}), "TolmCredentials(token=false, authType=, osCode=, dName=)");
  // An empty message counts as present and null as absent. The contents are not printed in either
  // case.
  EXPECT_EQ(textOf(decode<std::vector<OndriTolmResponse>>(R"([{msg:{}, mtype:"1", prd:QV, seq:4}, {msg:null}])")),
            "[OndriTolmResponse(ondriBaseTolmMessage=true, mType=1, prd=QV, seq=4), "
            "OndriTolmResponse(ondriBaseTolmMessage=false, mType=null, prd=null, seq=null)]");
}

TEST_F(Polling, RegistersThenPollsAndAcknowledgesWithoutLoggingASecret) {
  // Nothing else is called to register: the request below comes from creating the client.
  create(true);
  const auto registration = server.next();
  EXPECT_EQ(registration->request().path(), "/tolmsrv/register");
  EXPECT_EQ(registration->request().parameters(), (Pairs{{"prd", "QV"},
                                                         {"oscode", "IOS"},
                                                         {"config", "15"},
                                                         {"dname", "Ann & Bo"},
                                                         {"juid", "u7"},
                                                         {"sessiontype", "64"},
                                                         {"authtype", "13"},
                                                         {"ticket", "SECRET-first"},
                                                         {"tid", "u7_QV_1700000000000"}}));
  // Set between registration and poll to tell two values apart: the poll's ticket stays the first
  // token, while its Authorization header carries the second.
  owner->token.set("SECRET-second");
  // With two sessions in one answer the later one, s1, is used. All three entries are
  // acknowledged, and the event in the third is handed over although this is not yet a poll.
  registration->respond(Reply::json(R"([{seq:1, msg:{sid:old, xa:SECRET-old}}, {seq:2, msg:{sid:s1, xa:SECRET-xa}},
                                        {seq:3, msg:{opr:early}}])"));

  const auto poll = server.next();
  EXPECT_EQ(poll->request().path(), "/tolmsrv/tolmevent");
  EXPECT_EQ(poll->request().parameters(),
            (Pairs{{"c", "QV:u7"}, {"i", "s1"}, {"xa", "SECRET-xa"}, {"s", "1,2,3"}, {"ticket", "SECRET-first"}}));
  EXPECT_EQ(poll->request().header("Authorization"), "SECRET-second");
  // One second short of the 120 seconds after which a poll is given up, so this answer must still
  // count.
  clock.advance(119s);
  poll->respond(Reply::json(R"([{"seq": 4, "msg": {"opr": "late", "n": 1}}, {"msg": {"note": "SECRET-body"}}])"));

  // The second entry had no sequence number and is acknowledged as 0. The empty body sent now
  // counts as an answer without events, so the next poll acknowledges nothing.
  EXPECT_EQ(answerPoll(Reply::json("")), "4,0");
  EXPECT_EQ(answerPoll(Reply::silence()), "");
  EXPECT_THAT(owner->events.all(), ElementsAre(R"(early {"opr":"early"})", R"(late {"opr":"late","n":1})"));
  EXPECT_THAT(owner->connections.all(), ElementsAre(true));
  EXPECT_THAT(logs.tagged("OndriMeetingsResponse"),
              ElementsAre(testing::StartsWith("method=HttpMethod(value=GET), api=HttpClientCall[https://eu.")));
  EXPECT_THAT(logs.tagged("TolmSessionRegistration"), Contains(HasSubstr("sId=s1, t=null")));
  // The comma in "4,0" is encoded as %2C, and the log masks the key and the ticket.
  EXPECT_THAT(logs.tagged("HttpTolmClientOndri"), Contains(HasSubstr("xa=***&s=4%2C0&ticket=***")));
  EXPECT_FALSE(logs.contains("SECRET"));
}

TEST_F(Polling, AFailedPollRepeatsAfterAPauseThatGrowsAndAnUnreadableEventIsSkipped) {
  create();
  acceptRegistration();
  const auto expectPause = [&](Duration pause) {
    // The timer must exist before the clock moves, or the step would be lost on it. A failed
    // ASSERT leaves only this lambda, not the test.
    ASSERT_TRUE(eventually([&] { return clock.hasTimerIn(pause); })) << pause.count();
    clock.advance(pause);
  };
  // Doubles after each failure up to 8 seconds: the first round waits 500, 1000, 2000 and 4000 ms,
  // the second 8000 ms four times.
  Duration pause = 500ms;
  for (int round = 0; round < 2; ++round) {
    // Four kinds of failure are treated alike: an error status, an unreadable body, a status of
    // 250 despite a valid body, and a body that breaks off. None of them changes what the next
    // poll acknowledges.
    for (const auto& failure : {Reply::json("{}", 400), Reply::json("[{seq:x}]"), Reply::json("[]", 250),
                                Reply{.body = "[{}]", .delivery = standin::Delivery::Truncated}}) {
      EXPECT_EQ(answerPoll(failure), "1");
      expectPause(pause);
      pause = std::min(2 * pause, Duration(8s));
    }
  }

  // The event with a null name is not handed over but is still acknowledged, so it does not block
  // the one behind it. This success also sets the pause back to 500 ms.
  EXPECT_EQ(answerPoll(Reply::json("[{seq:2, msg:{opr:null}}, {seq:3, msg:{opr:5}}]")), "1");
  EXPECT_EQ(answerPoll(Reply::json("{}", 400)), "2,3");
  expectPause(500ms);
  EXPECT_EQ(answerPoll(Reply::silence()), "2,3");
  EXPECT_THAT(owner->events.all(), ElementsAre(R"(5 {"opr":5})"));
  EXPECT_TRUE(logs.contains("startTolmPolling inner exception occurred"));
  EXPECT_FALSE(logs.contains("SECRET"));
}

TEST_F(Polling, APollThatIsNeverAnsweredIsGivenUpAndSentAgain) {
  create();
  acceptRegistration();
  const auto silent = server.next(kPolls);
  ASSERT_TRUE(eventually([&] { return clock.hasTimerIn(120s); }));
  clock.advance(120s);
  silent->waitUntilAbandoned();

  // The repeat arrives without another step of the clock, so no pause precedes it, and it
  // acknowledges the same "1" as the poll given up.
  EXPECT_EQ(answerPoll(Reply::json("[{seq:2, msg:{opr:late}}]")), "1");
  EXPECT_EQ(answerPoll(Reply::silence()), "2");
  EXPECT_THAT(owner->events.all(), ElementsAre(R"(late {"opr":"late"})"));
  EXPECT_TRUE(logs.contains("startTolmPolling got no answer"));
}

TEST_F(Polling, APollThatCannotBeSentLeavesTheStrandFree) {
  create();
  const auto registration = server.next();
  // Line breaks cannot be part of a header value, so the poll fails before it reaches the server.
  owner->token.set("broken\r\nX-Injected: 1");
  registration->respond(Reply::json("[{msg:{sid:s1, xa:x}}]"));
  ASSERT_TRUE(eventually([&] { return logs.contains("api=startTolmPolling, throwable="); }));

  // Goes through the strand on purpose: this call would not return if the failed poll still held
  // it.
  onStrand([&] { owner->token.set("mended"); });
  clock.advance(500ms);
  EXPECT_EQ(server.next()->request().header("Authorization"), "mended");
}

TEST_F(Polling, WaitsWhileTheGateIsClosed) {
  isOnline = false;
  create();
  // Registration goes ahead with the gate closed; only the polls wait.
  acceptRegistration();
  ASSERT_TRUE(eventually([&] { return clock.hasTimerIn(1000ms); }));
  clock.advance(3999ms);
  EXPECT_FALSE(logs.contains("startTolmPolling called"));

  isOnline = true;
  // Completes 4000 ms, a multiple of the 1000 ms wait, when the client looks again and finds the
  // gate open.
  clock.advance(1ms);
  EXPECT_EQ(answerPoll(Reply::silence()), "1");
}

TEST_F(Polling, ARegistrationJoinsTheOneUnderWayAndALaterOneReplacesTheLoop) {
  create();
  auto joined = registering();
  // Giving up one waiting caller must not cancel the registration that the other caller and the
  // client still share.
  registering().cancel();
  acceptRegistration();
  EXPECT_TRUE(joined.get().isSuccess());
  const auto firstPoll = server.next(kPolls);
  EXPECT_EQ(server.requests(kRegistrations).size(), 1);

  auto later = registering();
  acceptRegistration("s2");
  EXPECT_TRUE(later.get().isSuccess());
  // The loop of the first session has to end, or two loops would poll side by side.
  firstPoll->waitUntilAbandoned();
  EXPECT_EQ(server.next(kPolls)->request().parameter("i"), "s2");
  EXPECT_EQ(sessionId(), "s2");
}

TEST_F(Polling, ARegistrationThatGivesNoSessionFailsAfterHandingOverItsEvents) {
  create();
  const auto resultOf = [&](Reply reply) {
    // The first call joins the registration that create() began, so each reply still answers
    // exactly one request.
    auto registration = registering();
    server.next(kRegistrations)->respond(std::move(reply));
    return registration.get();
  };
  EXPECT_EQ(resultOf(Reply::json("{error:denied}", 401)).error()->error, "denied");
  EXPECT_FALSE(resultOf(Reply::json("")).isSuccess());
  // A session id without its key does not make a session. The unreadable event is skipped, and
  // `early` is still delivered, which accounts for the single event counted below.
  EXPECT_FALSE(resultOf(Reply::json("[{msg:{sid:s1}}, {msg:{opr:[]}}, {msg:{opr:early}}]")).isSuccess());

  EXPECT_EQ(owner->events.size(), 1);
  EXPECT_EQ(owner->connections.size(), 0);
  EXPECT_EQ(sessionId(), std::nullopt);
  EXPECT_TRUE(logs.contains("registerTolmSession error {responseCode=401, error=denied"));
  EXPECT_FALSE(logs.contains("startTolmPolling called"));
}

TEST_F(Polling, CancellingEndsThePollAndTheRegistrationForGood) {
  create();
  acceptRegistration();
  const auto poll = server.next(kPolls);
  auto underWay = registering();
  const auto registration = server.next(kRegistrations);

  onStrand([&] { client->cancelPolling(); });
  EXPECT_FALSE(underWay.get().isSuccess());
  // After cancelling, a new registration fails without sending a request, as the total of three at
  // the end confirms: two registrations and one poll.
  EXPECT_FALSE(registering().get().isSuccess());
  poll->waitUntilAbandoned();
  registration->waitUntilAbandoned();

  // Gives up the test's own reference, so the client can expire only once its cancelled work has
  // let go of it too.
  const std::weak_ptr released = std::exchange(client, nullptr);
  EXPECT_TRUE(eventually([&] { return released.expired(); }));
  EXPECT_EQ(server.requests().size(), 3);
}

TEST_F(Polling, AnEventThatEndsTheSessionIsTheLast) {
  // Called from within onMessage, so the loop is cancelled between two events of one answer.
  // `more` must not be delivered, and no further poll may start.
  owner->afterEvent = [&] { client->cancelPolling(); };
  create();
  acceptRegistration();
  answerPoll(Reply::json("[{msg:{opr:end}}, {msg:{opr:more}}]"));

  ASSERT_TRUE(eventually([&] { return logs.contains("startTolmPolling inner exception occurred"); }));
  EXPECT_EQ(owner->events.size(), 1);
  EXPECT_THAT(logs.tagged("Ondri_Meetings_Client"), Contains(HasSubstr("startTolmPolling called")).Times(1));
}

TEST_F(Polling, OnlyAHostNameWithAPortAndAPathMakesAnAddress) {
  platform.reach({"https1.example.test", "eu.other.test"}, server.port(), server.certificatePem());
  server.answer(Reply::json("[]"));
  const auto registerAt = [&](std::string baseHost) {
    const TolmAPIHandler handler(std::move(baseHost), [&] { return owner->getCredentials(); });
    return blockOn(handler.registerClient({}));
  };

  for (const auto* good : {"https://eu.tolm.example.test", "eu.tolm.example.test:443/a/b", "https1.example.test"}) {
    EXPECT_TRUE(registerAt(good).isSuccess()) << good;
  }
  for (const auto* bad : {"x@eu.tolm.example.test", "eu.tolm.example.test#", "eu.tolm.example.test/a?b=",
                          "eu.tolm.example.test:1@x", "http://eu.tolm.example.test", "eu.tolm.example.test\r\n", ""}) {
    EXPECT_THAT(registerAt(bad).toString(), HasSubstr("not a host name")) << bad;
  }
  EXPECT_FALSE(registerAt("eu.other.test").isSuccess()) << "The certificate is for other names";
  // Only the three good addresses got through: the bad ones are refused before sending, and the
  // wrong certificate ends the connection before a request is made.
  EXPECT_EQ(server.requests().size(), 3);
}

}  // namespace
}  // namespace halvane::test
