/*
 * Checks the data channel in both directions: the subscriptions that go out when the user turns to
 * a page of the grid, and the documents that come in and turn into media events. The fixture gives
 * the grid its streams, navigate asks for a page, and pagesSent reads back which pages went out.
 * Incoming documents are fed in with receive and compared with the events of the data connection.
 * A subscription needs an open channel, so a test either connects Link::Data first or holds back
 * the opening on purpose.
 */
#include "tests/meetingsclient/webrtcconnection/scripted_session.h"

namespace halvane::test {
namespace {

using enum MediaConnectionOperation;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Optional;
using testing::StartsWith;

class Packets : public ScriptedSession {
 protected:
  // Three streams exist, so a fourth new user on one page finds none free.
  Packets() { media->gridStreamSsrcMap = StreamSsrcMap{{"g2", "22"}, {"g1", "11"}, {"g3", "33"}}; }

  // The map subscribed goes from a user to the stream that user already holds.
  auto navigate(int page, Texts userIds, std::map<std::string, std::string> subscribed = {}) {
    return on([&] { return media->navigateThroughGridPage({"conf", "me", page, "10.0.0.1", userIds, subscribed}); });
  }

  // Packets go out on the channel at index 1, which exists only once the data connection has been
  // started.
  std::shared_ptr<ScriptedChannel> sendChannel() const { return peer()->log().channels.at(1); }

  // The syncData entry is itself JSON in the form of a string, so each packet is parsed twice.
  std::vector<int> pagesSent() const {
    std::vector<int> pages;
    for (const auto& packet : sendChannel()->sent()) {
      pages.push_back(parseStrict(parseStrict(packet).at("syncData").as_string()).at("pageno").to_number<int>());
    }
    return pages;
  }
};

TEST_F(Packets, ASubscriptionKeepsUsersOnTheirStreamsAndHandsOutTheFreeOnesInOrder) {
  connect(Link::Data);
  // Ann and Dee keep the streams they hold. The user called left is not on the new page, which
  // frees g1, so Bob gets g1 and Cy, the next without a stream, gets g3.
  const auto result = navigate(2, {"bob", "ann", "cy", "dee"}, {{"ann", "g2"}, {"dee", "gone"}, {"left", "g1"}});
  EXPECT_EQ(result.data(), std::pair(true, StreamUserMap{{"g1", "bob"}, {"g2", "ann"}, {"g3", "cy"}, {"gone", "dee"}}));

  auto packet = parseStrict(sendChannel()->sent().at(0)).as_object();
  EXPECT_THAT(*primitiveText(packet["processId"]), testing::MatchesRegex("[A-Za-z0-9]{26}"));
  // The text is compared as it stands, so the order of the users matters: it is that of the page,
  // not of the streams. Dee's stream has no SSRC in the map, which gives null.
  EXPECT_EQ(packet["syncData"], R"({"userId":"me","mediaip":"10.0.0.1","opr":"updategridlayout","pageno":2,)"
                                R"("pageDetail":{"bob":"11","ann":"22","cy":"33","dee":null}})");
  // One entry is random and the other was checked above. With both removed, the rest can be
  // compared as a whole, which also rules out additional entries.
  packet.erase("processId");
  packet.erase("syncData");
  EXPECT_EQ(packet, parseLenient(R"({type: 5503, packetType: 1, conferenceId: conf, userId: me, binaryData: ""})"));
}

TEST_F(Packets, ASubscriptionThatCannotBeMadeSendsNothing) {
  connect(Link::Data);
  const auto failure = [](const auto& result) { return result.error().value().message.value(); };
  EXPECT_EQ(failure(navigate(1, {"ann"}, {{"ann", "g2"}})),
            "All provided userIds are already subscribed to video streams.");
  EXPECT_THAT(failure(navigate(1, {"a", "b", "c", "d"})), StartsWith("Index out of range"));
  // Ann has her stream already, as in the first call, but Bob is no longer on the page, so there
  // is a change to send. This is the one packet found at the end.
  EXPECT_TRUE(navigate(2, {"ann"}, {{"ann", "g2"}, {"bob", "g1"}}).isSuccess());

  on([&] { media->dispose(); });
  EXPECT_THAT(failure(navigate(1, {"ann"})), testing::HasSubstr("sure initMeetingSession"));
  // The manager is still disposed, yet the message changes, so the missing stream map is reported
  // ahead of the missing session.
  on([&] { media->gridStreamSsrcMap.reset(); });
  EXPECT_THAT(failure(navigate(1, {"ann"})), testing::HasSubstr("sure isMeetingConnectionEstablished"));
  EXPECT_THAT(pagesSent(), ElementsAre(2));
}

TEST_F(Packets, OnlyTheNewestSubscriptionWaitsForTheChannel) {
  // Page 1 is accepted before there is a connection but never goes out, because page 2 takes its
  // place while the channel is still opening.
  EXPECT_TRUE(navigate(1, {"ann"}).data()->first);
  start(Link::Data);
  navigate(2, {"ann"});
  peer()->connect();
  settle();
  EXPECT_THAT(pagesSent(), ElementsAre(2));

  // A newer one that leaves before the opening is noticed makes the waiting one stale.
  sendChannel()->setState(DataChannelState::Connecting);
  navigate(3, {"ann"});
  // Both steps run in a single call, so page 4 is requested before the client can react to the
  // opening. Page 3 must then be dropped, or it would arrive after page 4 and undo it.
  on([&] {
    sendChannel()->setState(DataChannelState::Open);
    media->navigateThroughGridPage({.pageNumber = 4, .userIds = {"bob"}});
  });
  EXPECT_THAT(pagesSent(), ElementsAre(2, 4));
}

TEST_F(Packets, EachKindOfDocumentBecomesItsEvent) {
  const auto followed = connect(Link::Data);
  // The entries are strings that hold JSON of their own. The timestamp is 2^53 + 1, which a double
  // cannot represent, so it must be read as an integer.
  const auto* slots = R"({"speakers": "[]", "video": "{\"7\":\"g\",\"y\":\"b\",\"3\":\"c\",\"x\":\"a\"}",
                          "rtptimestamp": "{\"7\":9007199254740993}"})";
  const StreamTimestamps timestamps{{"7", 9'007'199'254'740'993}};
  // The same document is received twice. Before the SSRCs are known it yields only its timestamps;
  // afterwards it yields the users and streams too. Its empty list of speakers causes no event.
  receive(slots);
  on([&] { media->videoStreamSsrcMap = StreamSsrcMap{{"3", "30"}, {"7", "70"}}; });
  receive(slots);
  receive(R"({"speakers": "[\"bob\",\"ann\"]"})");
  // The details keep their values as JSON text, so the string arrives with its quotes and the
  // number as "1".
  receive(R"({"opr": "grid_page_info", "page_details": {"2": {"s": "ann", "n": 1}}})");
  receive(R"({"opr": "showvideo", "pageno": "3", "timestamp_info": {"s": 5}})");
  // A page number that cannot be read does not suppress the event; it only leaves the number
  // unset.
  receive(R"({"opr": "showvideo", "pageno": "abc"})");

  using Event = OndriMeetingsMediaData;
  // In the second event the streams without an SSRC come first, y before x as in the document.
  // Stream 3 with SSRC 30 and stream 7 with SSRC 70 follow, although 7 came first in the document.
  const std::vector<Event> expected{
      {.mediaOperation = VIDEO_MESSAGE, .streamIdTimestamp = timestamps},
      {.mediaOperation = VIDEO_MESSAGE,
       .userIds = Texts{"b", "a", "c", "g"},
       .streamIds = Texts{"y", "x", "3", "7"},
       .streamIdUserId = StreamSsrcMap{{"y", "b"}, {"x", "a"}, {"3", "c"}, {"7", "g"}},
       .streamIdTimestamp = timestamps},
      {.mediaOperation = AUDIO_MESSAGE, .userIds = Texts{"bob", "ann"}},
      {.mediaOperation = GRID_DETAILS, .gridPageDetails = GridPageDetails{{2, {{"s", "\"ann\""}, {"n", "1"}}}}},
      {.mediaOperation = GRID_TIMESTAMP, .gridPageNumber = 3, .streamIdTimestamp = StreamTimestamps{{"s", 5}}},
      {.mediaOperation = GRID_TIMESTAMP},
  };
  EXPECT_EQ(textOf(followed.events.all()), textOf(expected));
}

TEST_F(Packets, MalformedOnesChangeNothingAndTheRestKeepTheirOrder) {
  // With audio and video connected, only the slot map is missing for the stage. If one of the
  // malformed documents were taken for a slot map, established would no longer be 0.
  connect(Link::AudioDown);
  connect(Link::VideoDown);
  const auto followed = connect(Link::Data);
  const auto channel = peer()->log().channels.front();
  channel->receive("\xff not a packet");
  for (const auto* syncData : {"", "{", "[]", "7", R"({"opr": "other"})", R"({"video": {}})", R"({"video": "[]"})",
                               R"({"video": "{}", "rtptimestamp": "{\"a\":1.5}"})", R"({"speakers": "{}"})",
                               R"({"opr": "grid_page_info", "page_details": {"x": {}}})",
                               R"({"opr": "grid_page_info", "page_details": {"1": 2}})",
                               R"({"opr": "showvideo", "timestamp_info": {"a": "b"}})"}) {
    receive(syncData);
    EXPECT_THAT(followed.take(), IsEmpty()) << syncData;
  }
  EXPECT_EQ(established, 0);

  // The packets are received without a pause between them, and each names its own number as the
  // speaker. Event i must therefore hold i, which fails if packets overtake each other or if one
  // of the malformed ones caused a late event.
  constexpr int kCount = 50;
  for (int i = 0; i < kCount; ++i) {
    channel->receive(writeCompact(JsonObject{{"syncData", fmt::format(R"({{"speakers": "[{}]"}})", i)}}));
  }
  settle();
  const auto events = followed.events.all();
  for (int i = 0; i < kCount; ++i) EXPECT_THAT(events.at(i).userIds, Optional(ElementsAre(std::to_string(i))));
}

}  // namespace
}  // namespace halvane::test
