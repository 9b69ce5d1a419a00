/*
 * Tests the meeting server without media: commands go in as HTTP-style calls, and the resulting
 * events come back through messaging sessions or a data channel. The meeting tests call the server
 * directly and collect each user's events in a queue, from which they are taken by name. The
 * messaging tests go through the HTTPS front instead, where a ticket opens a session and its
 * greeting supplies what is needed to resume it. There, undelivered events must survive a lost
 * connection until they are acknowledged.
 */
#include "standin/meeting_server.h"

#include <deque>

#include <gmock/gmock.h>

#include "standin/json.h"
#include "tests/standin/raw_client.h"

namespace halvane::standin {
namespace {

using test::RawClient;
using testing::HasSubstr;
using testing::Not;

const json::object kEntry{
    {"title", "Weekly"}, {"member_type", "active"}, {"audio", mutedIs(false)}, {"video", mutedIs(true)}};

// Some fields carry a JSON document as text inside another, so each level needs its own parse.
json::value parsed(const json::value& text) { return json::parse(text.as_string()); }

/// A user whose events arrive through a messaging session of the host's kind.
class Inbox {
 public:
  Inbox(MeetingServer& server, User user) : id(server.addUser(std::move(user)).userId) {
    // The callback shares ownership of the queue, not of the Inbox, so an event that arrives after
    // the Inbox is gone still has a valid place to go.
    server.openMessaging(id, [events = events_](const std::string& text) {
      events->change([&](auto& queue) { queue.push_back(json::parse(text).as_object()); });
    });
  }

  /// Waits for the next event of this name, passing over the others.
  json::object next(const std::string& name) {
    // Events passed over are dropped for good, so a test must ask for events in the order in which
    // they arrive.
    return *events_->await(name, [&](auto& queue) {
      std::optional<json::object> found;
      // The pop runs after the body, so the event found leaves the queue as well, and a second
      // call with the same name waits for a later one.
      for (; !queue.empty() && !found; queue.pop_front()) {
        if (queue.front().at("opr").as_string() == name) found = queue.front();
      }
      return found;
    });
  }

  const std::string id;

 private:
  std::shared_ptr<Monitor<std::deque<json::object>>> events_ = std::make_shared<decltype(events_)::element_type>();
};

class MeetingTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(server.act(host.id, "POST", "/initiate", kEntry).status, 200); }

  int join() { return server.act(guest.id, "PUT", "/join", kEntry).status; }

  MeetingServer server;
  // The order of these two members decides the ids: the host becomes QV_1_1 and the guest QV_1_2.
  Inbox host{server, {.name = "Ann", .role = Role::Host}};
  Inbox guest{server, {.name = "Bo"}};
};

TEST_F(MeetingTest, ConfirmsAStartAndAJoinWithOffers) {
  const json::value start = host.next("handleConferenceStart");
  EXPECT_EQ(start.at("title"), "Weekly");
  EXPECT_EQ(start.at_pointer("/offerDetails/video/ssrclist").as_array().size(), 3);
  EXPECT_EQ(start.at_pointer("/turnUrlsLists/0/0").as_string(), server.stunUrl());
  EXPECT_EQ(start.at("videoGridSsrcList").as_array().size(), 8);

  server.addMembers(1000);
  ASSERT_EQ(join(), 200);
  const json::value audio = guest.next("handleOfferSDP");
  EXPECT_EQ(audio.at("connectionDataMode"), 51);
  // The 1000 added members, the host and the guest.
  EXPECT_EQ(audio.at("members").as_object().size(), 1002);
  EXPECT_EQ(audio.at("members").at(host.id).at("video"), mutedIs(true));
  // The earlier call removed the first offer, so this one takes the second.
  EXPECT_EQ(guest.next("handleOfferSDP").at("connectionDataMode"), 52);
  EXPECT_EQ(host.next("handleUserIn").at("userName"), "Bo");
}

TEST_F(MeetingTest, KeepsAGuestWaitingUntilAModeratorApproves) {
  server.configure([](auto& settings) { settings.restrictions = kWaitingRoom; });
  EXPECT_EQ(join(), 403);
  server.act(guest.id, "POST", "/requesttojoin");
  EXPECT_EQ(host.next("handleRequestToJoin").at("userId").as_string(), guest.id);
  // A waiting guest must not be able to approve the request that keeps it out.
  EXPECT_EQ(server.act(guest.id, "POST", "/peers/" + guest.id + "/approvejoin").status, 403);

  // The ids travel as a JSON array written into a string, not as a nested array.
  server.act(host.id, "POST", "/approveall", {{"userids", "[\"" + guest.id + "\"]"}});
  EXPECT_EQ(guest.next("handleApprovedJoinRequest").at("currentStatus"), "APPROVED");
  EXPECT_EQ(join(), 200);
}

TEST_F(MeetingTest, TurnsEachCommandIntoItsEvent) {
  ASSERT_EQ(join(), 200);
  // The table below spells the ids out, so a change in numbering should fail here and not in some
  // row.
  ASSERT_EQ(guest.id, "QV_1_2");
  struct Case {
    const char *method, *path, *body, *event, *fields;
  };
  // Shared by the mute of one peer and the mute of all; the exclusions are expected back only in
  // the event for all.
  const char* const mute = R"({"audio":{"muted":true},"unmute_restricted":true,"excluded_ids":"[\"QV_1_1\"]"})";
  const char* const spotlight = R"({"restrict_speakers_video":false})";
  const char* const target = R"({"target":[{"id":"QV_1_2"}]})";
  const std::vector<Case> cases{
      {"POST", "/unmutevideo", R"({"video":{"muted":false}})", "handleAVStatus",
       R"({"connectionHostId":"QV_1_1","video":{"muted":false}})"},
      {"POST", "/peers/QV_1_2/mute", mute, "handleAVStatus",
       R"({"connectionHostId":"QV_1_2","actionUserId":"QV_1_1","audio":{"muted":true},"unmuteRestricted":true})"},
      {"POST", "/mute", mute, "handleMuteAllStatus", R"({"audio":{"muted":true},"excludedIds":["QV_1_1"]})"},
      {"POST", "/unmuterestriction", R"({"unmute_restricted":false})", "handleUnmuteRestrictionStatus",
       R"({"audio":{"excludedIds":[],"unmuteRestricted":false}})"},
      {"POST", "/peers/QV_1_2/spotlight", spotlight, "handleUserAddedInSpotLight", R"({"userId":"QV_1_2"})"},
      {"PUT", "/spotlight", R"({"restrict_speakers_video":true,"user_ids":"[\"QV_1_1\"]"})",
       "handleUsersAddedInSpotLight", R"({"user_ids":["QV_1_1"]})"},
      {"PUT", "/spotlight", spotlight, "handleSpotLightConfigUpdate", R"({"restrictSpeakersVideo":false})"},
      {"POST", "/raisespeakerrequest", "{}", "handleNewSpeakerRequest", R"({"requesterId":"QV_1_1"})"},
      {"POST", "/ring", "{}", "startRingingAll", R"({"excluded_ids":["QV_1_1","QV_1_2"]})"},
      {"DELETE", "/peers/QV_1_2/ring", "{}", "stopRinging", target},
      {"POST", "/peers/QV_1_2/cohost", "{}", "handleModifiedCohosts", R"({"cohostUserIds":["QV_1_2"]})"},
      {"POST", "/screenshare", R"({"description":"v=0","ice_candidate":"c"})", "handleOfferSDP", "{}"},
      {"POST", "/leave", R"({"host_id":"QV_1_2"})", "handleUserOut", R"({"userId":"QV_1_1","endreason":2})"},
  };
  // The rows act on one meeting in turn, so their order matters: the last one makes the host leave
  // and must stay last.
  for (const auto& [method, path, body, name, fields] : cases) {
    ASSERT_EQ(server.act(host.id, method, path, json::parse(body).as_object()).body, "{}") << path;
    const auto event = guest.next(name);
    // Laying the expected fields over the event must change nothing, so the event may hold more
    // than the row lists. A row with {} checks only that the event arrives.
    EXPECT_EQ(merged(event, json::parse(fields).as_object()), event) << path;
  }
  // The leave row named QV_1_2 as the new host, so the former host may no longer end the meeting
  // and the guest may.
  EXPECT_EQ(server.act(host.id, "DELETE", "").status, 403);
  EXPECT_EQ(server.act(guest.id, "DELETE", "").status, 200);
  EXPECT_EQ(guest.next("handleConferenceEnd").at("conferenceId"), "conference-1");
}

TEST_F(MeetingTest, SendsASlotMapWheneverTheStageChanges) {
  std::vector<json::value> maps;
  server.openDataChannel(host.id, [&](const std::string& packet) {
    // The packet holds syncData as text, and its video entry is text once more, hence three parses
    // in all.
    maps.push_back(parsed(parsed(json::parse(packet).at("syncData")).at("video")));
  });
  ASSERT_EQ(join(), 200);
  server.act(guest.id, "POST", "/leave");
  // The first map comes while the host is alone, the second when the guest takes stage-0, and the
  // third when the guest has left.
  EXPECT_THAT(maps, testing::ElementsAre(json::object{}, json::object{{"stage-0", guest.id}}, json::object{}));
}

class MessagingTest : public testing::Test {
 protected:
  Response validate(const std::string& clientOtp) {
    client.send({.method = "GET",
                 .target = "/_tolmrtc/v2/users/" + user.userId + "/validate?callkey=" + user.callKey +
                           "&clientotp=" + clientOtp,
                 .headers = {{"x-ondri-access-key", user.authorization}}});
    return client.receive();
  }

  std::string ticket() {
    // Trades the one-time code for an access token. The result begins with "?", so that it can
    // follow a path directly.
    return "?ticket=" + textAt(json::parse(validate(user.clientOtp).body).as_object(), "clientaccesstoken");
  }

  static std::string resumption(const json::value& batch) {
    // The first message of a session's first batch is the greeting. The result begins with "&"
    // because it is appended to the ticket's query.
    const auto& greeting = batch.at(0).at("msg").as_object();
    return "&i=" + textAt(greeting, "sid") + "&xa=" + textAt(greeting, "xa");
  }

  MeetingServer server;
  Credentials user = server.addUser({.name = "Ann"});
  RawClient client{server.https()};
};

TEST_F(MessagingTest, RefusesWrongCredentials) {
  EXPECT_EQ(validate("guessed").status, 401);
  client.upgrade("/pconnect?ticket=guessed");
  EXPECT_EQ(client.receive().status, 401);
}

TEST_F(MessagingTest, AResumedSocketGetsWhatWasNotAcknowledged) {
  const auto address = "/tolmsrv/pconnect" + ticket();
  client.upgrade(address);
  ASSERT_EQ(client.receive().status, 101);
  const auto session = resumption(json::parse(client.receiveFrame()));
  server.push(user.userId, {{"opr", "first"}});
  EXPECT_THAT(client.receiveFrame(), HasSubstr("first"));
  client.sendFrame('\x81', R"({"s":"0,1"})");
  // The empty frame that answers this shows that the server has already read the acknowledgement
  // sent before it, so the cut below cannot overtake it.
  client.sendFrame('\x81', "-");
  EXPECT_EQ(client.receiveFrame(), "");

  server.socketOf(user.userId)->cut();
  // No socket is open now, so the event has to be kept for the resumed one.
  server.push(user.userId, {{"opr", "second"}});
  RawClient again(server.https());
  again.upgrade(address + session);
  again.receive();
  // The same identifiers in the new greeting prove that the session was resumed and not replaced.
  EXPECT_EQ(resumption(json::parse(again.receiveFrame())), session);
  EXPECT_THAT(again.receiveFrame(), AllOf(HasSubstr("second"), Not(HasSubstr("first"))));
}

TEST_F(MessagingTest, APollIsHeldAndRepeatsUntilItIsAcknowledged) {
  const auto query = ticket();
  client.send({.method = "GET", .target = "/register" + query});
  // Left open at the end, so that each poll can append the number it acknowledges.
  const auto poll = "/tolmevent" + query + resumption(json::parse(client.receive().body)) + "&s=";
  client.send({.method = "GET", .target = poll + "0"});
  // Waits until the poll has reached the server, so that the push finds it held and not yet to
  // come.
  server.https().next(pathEndsWith("/tolmevent"));
  server.push(user.userId, {{"opr", "first"}});
  EXPECT_THAT(client.receive().body, HasSubstr("first"));
  // Still acknowledges nothing, so the same event must come again; the later poll with 1 confirms
  // it and gets only the second.
  client.send({.method = "GET", .target = poll + "0"});
  EXPECT_THAT(client.receive().body, HasSubstr("first"));

  server.push(user.userId, {{"opr", "second"}});
  client.send({.method = "GET", .target = poll + "1"});
  EXPECT_THAT(client.receive().body, AllOf(HasSubstr("second"), Not(HasSubstr("first"))));
}

}  // namespace
}  // namespace halvane::standin
