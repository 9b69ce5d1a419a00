/*
 * Drives the meetings API client against a local HTTPS server and checks both ends: the requests
 * the server receives, and the responses or failures the caller gets. Time limits run on a fake
 * clock, and log output is captured. Credentials in the test data carry a common marker word, so a
 * single search of the logs shows whether one leaked. The last test checks the masking functions
 * by themselves.
 */
#include <gmock/gmock.h>

#include "logging/masks.h"
#include "meetingsclient/data/remote/api_data_source.h"
#include "standin/https_server.h"
#include "tests/support/captured_logs.h"
#include "tests/support/started.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_platform.h"
#include "tests/support/wait.h"

namespace halvane::test {
namespace {

using enum MeetingConnectionMode;
using testing::HasSubstr;
using Reply = standin::Response;

// Takes the call by value and awaits it inside, so calls with different result types can go
// through one check. A failure prints the response text.
template <class T>
Task<> succeeding(Task<Response<T>> call) {
  const auto response = co_await std::move(call);
  EXPECT_TRUE(response.isSuccess()) << response.toString();
}

/// "METHOD path [credential headers] body", with the API's root left out and the body compact.
std::string summaryOf(const standin::Request& request) {
  // The root is cut off by length without being compared, so a wrong root of the same length would
  // go unnoticed here.
  auto text = request.method + " " + request.target.substr(std::string_view("/_tolmrtc/v2/").size());
  // Just these two headers differ from call to call in a way worth spelling out; the others are
  // checked together in a loop at the end of the test.
  for (const auto& [name, content] : request.headers) {
    if (name == "session_id" || name == "x-action-id") text += " " + name + "=" + content;
  }
  // Parsing and rewriting the body removes differences in whitespace, so the expected texts can
  // stay on one line.
  return request.body.empty() ? text : text + " " + writeCompact(parseStrict(request.body));
}

class ApiTest : public testing::Test {
 protected:
  ApiTest() {
    // Both host names lead to the same server. The second exists for the test that expects its
    // certificate to be refused.
    platform.reach({"meet.example.test", "meet.other.test"}, server.port(), server.certificatePem());
    api.handler().sessionId.set("rest-session");
  }

  static MeetingsAPIHandler::Settings settings(std::string baseUrl = "https://meet.example.test") {
    // The fixed time source is why bodies further down contain "time":77. The token comes from a
    // coroutine, so the client has to await it before sending.
    return {baseUrl, "agent", "bundle", [] { return 77; }, []() -> Task<std::string> { co_return "SECRET-token"; }};
  }

  // Queues one reply and makes a simple call without a body, so the outcome depends on the reply
  // alone.
  Response<EmptyResponse> outcomeOf(Reply reply) {
    server.answerOnce(std::move(reply));
    return blockOn(api.ringAll("c"));
  }

  // The client is declared last and so destroyed first, while the server, clock and platform it
  // relies on still exist.
  TestPlatform platform;
  TestClock clock;
  CapturedLogs logs;
  standin::HttpsServer server;
  MeetingsAPIDataSource api{settings()};
};

TEST_F(ApiTest, EveryCallSendsItsMethodPathHeadersAndBodyAndLogsNoSecret) {
  // The same answer serves all calls. It contains tokens, so the log check covers response bodies
  // as well as requests.
  server.answer(Reply::json(R"({"clientaccesstoken":"SECRET-new","refreshToken":"SECRET-refresh"})"));
  const Entrance full{"Ada", "m", {{"k", "v"}}, "v4", 5, false, true, true};
  // The second signal has no ICE candidate, which must go out as an explicit null and not be
  // dropped.
  const Signal first{"SECRET-sdp", "SECRET-ice"};
  const Signal retried{.sdp = "SECRET-sdp", .retry = true};
  // Waits for the call to finish before reading the server's latest request, so the two belong
  // together.
  const auto check = [&](auto call, std::string_view expected) {
    blockOn(succeeding(std::move(call)));
    EXPECT_EQ(summaryOf(server.requests().back()), expected);
  };

  // clang-format off
  check(api.getClientTokenAfterValidation("u", "SECRET key", "SECRET&otp", "SECRET-access"), "GET users/u/validate?callkey=SECRET%20key&clientotp=SECRET%26otp");
  // An empty key is still sent as an empty parameter. The refresh token does not show in this
  // summary; the loop below expects it in a header.
  check(api.updateClientToken({"u", "SECRET-refresh", ""}), "GET users/u/updateclienttoken?callkey=");
  check(api.getParticipantsDetails("c"), "GET conferences/c/getparticipantsdetails");
  check(api.getMeetingDetails("c", "v4"), "GET conferences/c?ipversion=v4");
  check(api.startMeeting("c", "T", full, {.isStageRewriteEnabled = true}), R"(POST conferences/c/initiate session_id=m x-action-id=5 {"title":"T","dname":"Ada","type":"video","conference_mode":"smart","connection_mode":"unified","enable_mixing":true,"data_mode":"audiovideo","participant_count":1000,"default_view":"grid","grid_subscriber_enable":false,"stage_rewrite_enabled":true,"stage_subscriber_enable":false,"audio":{"muted":true},"video":{"muted":false},"ipversion":"v4","address_map":{"k":"v"}})");
  // With just a session id given, the name, IP version and address map are left out of the body,
  // and audio and video both start muted.
  check(api.joinMeeting("c", {.sessionId = "m"}, MemberType::SILENT), R"(PUT conferences/c/join session_id=m {"connection_type":"video","conference_mode":"smart","data_mode":"audiovideo","default_view":"smart_conf","member_type":"silent","audio":{"muted":true},"video":{"muted":true}})");
  check(api.requestToJoinMeeting("c", std::nullopt, "m"), "POST conferences/c/requesttojoin session_id=m {}");
  check(api.retry("c"), R"(POST conferences/c/retry {"audio":true,"video":true})");
  // An empty session id still sends its header, with an empty value, while an absent host id
  // leaves the request without a body.
  check(api.leaveMeeting("c", "", 5, std::nullopt), "POST conferences/c/leave session_id= x-action-id=5");
  check(api.leaveMeeting("c", "m", {}, "h"), R"(POST conferences/c/leave session_id=m {"host_id":"h"})");
  check(api.endMeeting("c", 5), "DELETE conferences/c x-action-id=5");
  check(api.sendClientLogs("c", {{"client", "IOS"}}), R"(POST conferences/c/clientlogs {"client":"IOS"})");
  check(api.ipDetails("c", "v6"), R"(POST conferences/c/ipdetails {"ipversion":"v6"})");
  check(api.sendOfferSDP("c", AUDIO, first, 5), R"(PUT conferences/c/offer x-action-id=5 {"type":"init","description":"SECRET-sdp","ice_candidate":"SECRET-ice","connection_type":"audio"})");
  // With these flags video renegotiates as "reinit". The next two lines show the exceptions: a
  // data channel has no such type and sends "init", and a retry takes precedence and sends
  // "restart".
  check(api.sendOfferSDP("c", VIDEO, {"", "", false, true}, {}), R"(PUT conferences/c/offer {"type":"reinit","description":"","ice_candidate":"","connection_type":"video"})");
  check(api.sendOfferSDP("c", DATA_CHANNEL, {"", "", false, true}, {}), R"(PUT conferences/c/offer {"type":"init","description":"","ice_candidate":"","connection_type":"datachannel"})");
  check(api.sendOfferSDP("c", SCREEN_SHARE, {"", "", true, true}, {}), R"(PUT conferences/c/offer {"type":"restart","description":"","ice_candidate":"","connection_type":"screen"})");
  check(api.sendAnswerSDP("c", VIDEO, retried, 5), R"(PUT conferences/c/answer x-action-id=5 {"type":"restart","description":"SECRET-sdp","ice_candidate":null,"connection_type":"video"})");
  check(api.sendScreenShareAnswerSDP("c", "p", first, 5), R"(PUT conferences/c/peers/p/answer x-action-id=5 {"type":"init","description":"SECRET-sdp","ice_candidate":"SECRET-ice","connection_type":"screen"})");
  // The candidates travel as a string holding an indented JSON array, not as a nested array, so
  // the line breaks and four spaces are part of the expected value.
  check(api.sendIceCandidates("c", AUDIO, {{"SECRET-1", "SECRET-2"}, false, true}, 5), R"(PUT conferences/c/icecandidate x-action-id=5 {"type":"init","ice_candidates":"[\n    \"SECRET-1\",\n    \"SECRET-2\"\n]","connection_type":"audio","is_upstream":false})");
  // The peer variant leaves the direction out of the body, though the log line checked below still
  // names it.
  check(api.sendScreenShareIceCandidates("c", "p", {{"SECRET-1"}, true, true}, {}), R"(PUT conferences/c/peers/p/icecandidate {"type":"restart","ice_candidates":"[\n    \"SECRET-1\"\n]","connection_type":"screen"})");
  check(api.sendReconnection("c", VIDEO, "m", 5), R"(POST conferences/c/reconnect session_id=m x-action-id=5 {"connection_type":"video"})");
  check(api.sendScreenShareReconnection("c", "p", "m", {}), R"(POST conferences/c/peers/p/reconnect session_id=m {"connection_type":"screen"})");
  check(api.startScreenShare("c", first, 5), R"(POST conferences/c/screenshare x-action-id=5 {"description":"SECRET-sdp","ice_candidate":"SECRET-ice","screen_type":"mobile"})");
  check(api.stopScreenShare("c", 5), "DELETE conferences/c/screenshare x-action-id=5");
  check(api.endScreenShare("c", "p"), "POST conferences/c/peers/p/endscreenshare");
  check(api.sendAVStatus("c", AVStatusMode::AUDIO, true, 5), R"(POST conferences/c/updateconnectionstatus x-action-id=5 {"audio":{"muted":true},"time":77})");
  check(api.disableVideo("c", 5), R"(POST conferences/c/mutevideo x-action-id=5 {"video":{"muted":true},"time":77})");
  check(api.enableVideo("c", 5), R"(POST conferences/c/unmutevideo x-action-id=5 {"video":{"muted":false},"time":77})");
  check(api.assignHost("c", "u", "m"), "POST conferences/c/peers/u/host session_id=m");
  // Slashes and the question mark in an id are percent-encoded, so it stays one path segment and
  // cannot change which endpoint is called.
  check(api.makeCoHost("c", "a/../..?"), "POST conferences/c/peers/a%2F..%2F..%3F/cohost");
  check(api.removeCoHost("c", "QV_1_u"), "DELETE conferences/c/peers/QV_1_u/cohost");
  // One user is addressed in the path with POST. The empty list on the next line goes to the
  // conference with PUT, carries user_ids in the body and sends no action id although 5 is passed.
  check(api.bringToSpotlight("c", {"u"}, true, 5), R"(POST conferences/c/peers/u/spotlight x-action-id=5 {"restrict_speakers_audio":false,"restrict_speakers_video":true})");
  check(api.bringToSpotlight("c", {}, false, 5), R"(PUT conferences/c/spotlight {"restrict_speakers_audio":false,"restrict_speakers_video":false,"user_ids":"[\n]"})");
  check(api.removeFromSpotlight("c", "u", 5), "DELETE conferences/c/peers/u/spotlight x-action-id=5");
  // The argument says whether the others are visible, the field whether they are restricted, so
  // true becomes false.
  check(api.configureOtherSpeakersVisibilityInSpotlight("c", true, 5), R"(PUT conferences/c/spotlight x-action-id=5 {"restrict_speakers_video":false})");
  check(api.disableSpotlight("c", 5), "DELETE conferences/c/spotlight x-action-id=5");
  // The action and the restriction are separate flags: here people are muted but may unmute
  // themselves. The excluded ids use the same string form as the ICE candidates.
  check(api.muteAllOrAskUnMuteAll("c", {true, false}, {"h"}, 5), R"(POST conferences/c/mute x-action-id=5 {"audio":{"muted":true},"excluded_ids":"[\n    \"h\"\n]","time":77,"unmute_restricted":false})");
  check(api.muteOrAskUnMute("c", "u", {true, true}, 5), R"(POST conferences/c/peers/u/mute x-action-id=5 {"audio":{"muted":true},"time":77,"unmute_restricted":true})");
  // An empty exclusion list is omitted here, whereas rejectAllJoinRequest below sends its empty
  // list as "[\n]".
  check(api.restrictOrUnRestrictUnMute("c", true, {}, 5), R"(POST conferences/c/unmuterestriction x-action-id=5 {"data_mode":"audio","unmute_restricted":true})");
  check(api.approveJoinRequest("c", "u"), "POST conferences/c/peers/u/approvejoin");
  check(api.rejectJoinRequest("c", "u"), "POST conferences/c/peers/u/rejectjoin");
  check(api.approveAllJoinRequest("c", {"u"}), R"(POST conferences/c/approveall {"userids":"[\n    \"u\"\n]"})");
  check(api.rejectAllJoinRequest("c", {}), R"(POST conferences/c/rejectall {"userids":"[\n]"})");
  check(api.approveSpeakRequest("c", "u"), "POST conferences/c/peers/u/approvespeakerrequest");
  check(api.rejectSpeakRequest("c", "u"), "POST conferences/c/peers/u/denyspeakerrequest");
  check(api.requestToSpeak("c", "m"), "POST conferences/c/raisespeakerrequest session_id=m");
  check(api.cancelRequestToSpeak("c"), "POST conferences/c/dropspeakerrequest");
  check(api.ringAll("c"), "POST conferences/c/ring");
  check(api.cancelRingAll("c"), "DELETE conferences/c/ring");
  check(api.ringUser("c", "u"), "POST conferences/c/peers/u/ring");
  check(api.cancelRingUser("c", "u"), "DELETE conferences/c/peers/u/ring");
  // clang-format on

  const auto requests = server.requests();
  // Requests are told apart by their address in this local copy, which works because the loop uses
  // references. The first is the validation call, the second the token update.
  for (const auto& request : requests) {
    const bool isValidation = &request == &requests[0];
    // Validation happens before there is a session: it carries the access key and neither session
    // id nor client token. Later calls are the reverse, and the token update sends the refresh
    // token in place of the usual one.
    EXPECT_EQ(request.header("x-ondri-access-key").has_value(), isValidation);
    EXPECT_EQ(request.header("x-ondri-session-id").has_value(), !isValidation);
    EXPECT_EQ(request.header("x-client-access-token").value_or(""), isValidation               ? ""
                                                                    : &request == &requests[1] ? "SECRET-refresh"
                                                                                               : "SECRET-token");
    // A superset check, since the HTTP layer may add headers of its own, such as the host.
    EXPECT_THAT(request.headers, testing::IsSupersetOf(standin::Pairs{{"Content-Type", "application/json"},
                                                                      {"Accept-Encoding", "identity"},
                                                                      {"User-Agent", "agent"},
                                                                      {"x-bundle-id", "bundle"}}));
  }
  // All calls went one after another over a single kept-alive connection. A second one would mean
  // that responses were not read to the end or connections not reused.
  EXPECT_EQ(server.connectionCount(), 1);
  // Covers headers, query, bodies and answers at once. The next checks make sure the log is still
  // useful: it gives the number of candidates instead of their content, and keeps parameter names.
  EXPECT_FALSE(logs.contains("SECRET"));
  EXPECT_TRUE(
      logs.contains("/peers/p/icecandidate, type=restart, ice_candidates=1, connection_type=screen, is_upstream=true"));
  EXPECT_TRUE(logs.contains("callkey=***&clientotp=***"));
}

TEST_F(ApiTest, ReadsTheValidationAnswer) {
  // The byte EB is ë in the declared charset but not valid UTF-8 by itself, so the name comes out
  // right only if the client converts according to the header.
  server.answer({.headers = {{"Content-Type", "application/json; charset=ISO-8859-1"}},
                 .body = "{\"tolmdomain\":\"sub\",\"clientAccessToken\":\"unused\",\"user\":{\"dname\":\"Zo\xEB\"},"
                         "\"globalsettings\":{\"IS_DEFAULT_GRID_VIEW_ENABLED\":true}}"});
  const auto answer = blockOn(api.getClientTokenAfterValidation("u", "k", "o", "a")).data.value();
  EXPECT_EQ(answer.tolmSubDomain, "sub");
  // The token key in this answer is in camel case and is not the all-lowercase one the client
  // reads, so the field stays empty.
  EXPECT_EQ(answer.clientAccessToken, std::nullopt);
  EXPECT_EQ(answer.user->displayName, "Zoë");
  EXPECT_TRUE(answer.globalSettings->isDefaultGridEnabled);
  // The text form shows a token as present or not, never its value; here it is false because none
  // was read.
  EXPECT_THAT(textOf(answer), HasSubstr("userRoles=null,\n\trecordingEnabled=false, maxActiveSpeakerCount=null, "
                                        "clientStats=null, clientAccessToken=false, globalSettings={isStereo"));
  // The list may mix strings and objects. A string entry keeps its quotes even when it contains
  // JSON, so the two kinds remain distinguishable.
  EXPECT_EQ(toString(GetParticipantsDetailsResponse::fromJson(R"({"participantlist": ["{}", {"a": 1}]})")),
            R"(GetParticipantsDetailsResponse(participantList=["{}",{"a":1}]))");
}

TEST_F(ApiTest, EachKindOfBadAnswerGivesItsFailure) {
  // A code of -1 marks an answer that could not be read, while an error in proper JSON keeps its
  // HTTP status. Text that is not JSON becomes the error message, and a body cut short in transit
  // has no response code at all.
  const std::pair<Reply, std::string_view> cases[] = {
      {{.status = 204}, "Success(204): null"},
      {Reply::json(R"({"error":"x","message":"y","code":7})", 401),
       "Failure(401): {responseCode=401, data={error=x, message=y, code=7}, cause=null}"},
      {{.status = 302, .headers = {{"Location", "/elsewhere"}}},
       "Failure(302): {responseCode=302, data={error=null, message=null, code=null}"},
      {{.status = 500, .body = "<p>Oops</p>"},
       "Failure(-1): {responseCode=500, data={error=<p>Oops</p>, message=null, code=500}, cause=halvane::JsonError"},
      {Reply::json(R"({"clientaccesstoken": "SECRET)"),
       R"(Failure(-1): {responseCode=200, data={error={"clientaccesstoken": "***", message)"},
      {{.body = R"({"a":"bcdef"})", .delivery = standin::Delivery::Truncated},
       "Failure(-1): {responseCode=null, data=null, cause=halvane::platform::TransportError"},
  };
  // Compares beginnings only, because the text of a cause goes on with details that may vary.
  for (const auto& [reply, expected] : cases) EXPECT_THAT(outcomeOf(reply).toString(), testing::StartsWith(expected));
  // One request per case: the redirect was not followed, and no failure led to a repeat.
  EXPECT_EQ(server.requests().size(), std::size(cases));
  // One of the bodies breaks off in the middle of a token, so masking has to work on text that
  // does not parse.
  EXPECT_FALSE(logs.contains("SECRET"));
}

TEST_F(ApiTest, ASilentServerTimesOutAndACancelledCallHangsUpWhileOthersGoOn) {
  // The server holds this request without answering. The second is held as well and then
  // cancelled, and the third completes meanwhile, which shows that calls do not wait for each
  // other.
  Started silent(api.ringAll("c"));
  const auto held = server.next();
  Started cancelled(api.cancelRingAll("c"));
  const auto abandoned = server.next();
  EXPECT_TRUE(outcomeOf({}).isSuccess());

  cancelled.cancel();
  // Blocks until the server sees the connection close, so cancelling must end the transfer and not
  // merely drop the result.
  abandoned->waitUntilAbandoned();
  // The limit is 30 seconds: one millisecond before it the call is still open, and at the limit it
  // fails.
  clock.advance(29'999ms);
  EXPECT_FALSE(silent.isDone());
  clock.advance(1ms);
  EXPECT_THAT(silent.get().toString(),
              HasSubstr("Failure(-1): {responseCode=null, data=null, cause=halvane::TimedOut"));
  // A call that timed out must hang up too, otherwise its connection would stay open.
  held->waitUntilAbandoned();
}

TEST_F(ApiTest, NothingIsSentToAnUnverifiedServerOrWithAnUnsafeIdOrHeader) {
  const auto causeOf = [](Call call) { return traceOf(blockOn(std::move(call)).error.value().cause); };
  // As a path segment ".." would move up to another endpoint, so it is refused before anything is
  // sent.
  EXPECT_THAT(causeOf(api.ringUser("c", "..")), HasSubstr("An id must not be"));
  // A line break in a header value would start a second header, here "x: y".
  EXPECT_THAT(causeOf(api.requestToSpeak("c", "m\r\nx: y")), HasSubstr("line break"));
  // Copies the settings and empties one field, so the shared client of the fixture stays as it
  // was.
  auto nameless = settings();
  nameless.userAgent = "";
  EXPECT_THAT(causeOf(MeetingsAPIDataSource(nameless).ringAll("c")), HasSubstr("User agent must not be empty"));
  EXPECT_THAT(causeOf(MeetingsAPIDataSource(settings("https://meet.other.test")).ringAll("c")),
              HasSubstr("subject name"));
  // Comes after the other cases because from here on no certificate is trusted, and even the usual
  // host is refused.
  configurePlatform([](PlatformSettings& all) { all.trustedCertificates.clear(); });
  EXPECT_THAT(causeOf(api.ringAll("c")), HasSubstr("certificate problem"));
  // None of the five attempts got as far as a request, so the refusals happened on the client's
  // side.
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(logs.contains("api=ringUser, throwable="));
}

TEST(MaskTest, MasksAtAnyDepthAndInBrokenText) {
  // Covers escaped quotes, JSON inside a JSON string, unquoted keys, arrays and query parameters.
  // A name must match in full, so "xab" is kept, and a bare "xa" without a value is not touched.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"({"xa" : "a\"b\\", "xab":"kept"})", R"({"xa" : "***", "xab":"kept"})"},
      {R"({"msg":"{\"xa\":\"a\\\"b\",\"n\":1}"})", R"({"msg":"{\"xa\":\"***\",\"n\":1}"})"},
      {R"({xa: bare, "ice_candidates": ["a", "b"]})", R"({xa: ***, "ice_candidates": ***})"},
      {"/p?xa=a%20b&n=1 xa", "/p?xa=***&n=1 xa"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(withoutSecrets(text), expected);
  // This mode replaces a value with whether there is one: a non-empty text gives true, an empty
  // text or null gives false.
  EXPECT_EQ(masked(R"({"a":"x","b":"","c":null})", {"a", "b", "c"}, Mask::PRESENCE),
            R"({"a":true,"b":false,"c":false})");
}

}  // namespace
}  // namespace halvane::test
