/*
 * Checks the Kiv records on their own, without a server or a test clock: how a batch is decoded,
 * how events are written out, how values print, and how fragments become one message.
 */
#include <gmock/gmock.h>

#include "records/text_form.h"
#include "tolm/kiv/internals/incoming.h"
#include "tolm/kiv/kiv_socket.h"

namespace halvane {
namespace {

using platform::Frame;

TEST(KivMessage, ReadsLenientlyAndFallsBackToItsDefaults) {
  // Unquoted names and strings are accepted, and so is a quoted number such as "200". A null prd
  // leaves the default, the unknown field is skipped, and xa prints as true in place of its value.
  const auto batch = decodeKivBatch(
      R"([{"prd":null,"other":1},
          {eid:7,rs:"200",mtype:12,msg:{xa:key,a:[1]},err:"e",retry:true,prd:QV,seq:5000000000,hold_time:9}])");
  ASSERT_EQ(batch.size(), 2U);
  EXPECT_EQ(textOf(batch[0]),
            "KivMessage(eventId=null, status=-1, type=-1, data=null, error=null, retry=false, productId=, sequence=-1, "
            "holdTime=-1)");
  EXPECT_EQ(textOf(batch[1]),
            R"(KivMessage(eventId=7, status=200, type=12, data={"xa":true,"a":[1]}, error="e", retry=true, )"
            "productId=QV, sequence=5000000000, holdTime=9)");
}

TEST(KivEvent, WritesOnlyTheMapsThatHoldSomething) {
  EXPECT_EQ(KivEvent{.id = "1"}.buildRequestData(), R"({"i":"1","o":""})");

  KivTask task("QV", "stats", parseStrict(R"({"a":{"b":[1,null]}})").as_object());
  task.extra["x"] = true;
  task.header["key"] = "k";
  // A null inside a list is written as the string "null".
  EXPECT_EQ((KivEvent{"2", task}.buildRequestData()),
            R"({"i":"2","o":"teg@QV:stats","h":{"key":"k"},"d":{"a":{"b":[1,"null"]}},"c":{"x":true}})");
}

TEST(ConnectRecords, PrintByTheirFieldNames) {
  EXPECT_EQ(textOf(KivSocket::Url{.domain = "example.test", .subdomain = "push", .path = "/pconnect"}),
            "Url(domain=example.test, subdomain=push, port=443, path=/pconnect)");
  EXPECT_EQ(textOf(KivSocket::AppInfo{.userAgent = "App/1"}), "AppInfo(version=null, userAgent=App/1)");
}

TEST(ConnectionState, PrintsADurationByItsComponents) {
  // Components of zero are left out: 25h and 3007ms print as 1d 1h 3.007s, with no minutes.
  const std::pair<Duration, std::string> cases[] = {
      {0ms, "0s"}, {250ms, "250ms"}, {1500ms, "1.5s"}, {2min, "2m"}, {25h + 3007ms, "1d 1h 3.007s"}};
  for (const auto& [duration, text] : cases) {
    EXPECT_EQ(KivSocket::ConnectionState{KivSocket::Disconnected{duration}}.toString(),
              "Disconnected(connectionTime=" + text + ")");
  }
}

TEST(FrameAssembler, CountsTheFragmentsOfAMessageTogether) {
  kiv::FrameAssembler assembler(4);
  EXPECT_FALSE(assembler.add({.data = "ab", .fin = false}));
  // 2 + 2 just fits the limit of 4, and finishing a message starts the count again. Then 3 + 2
  // fails at once, before any final fragment.
  EXPECT_EQ(assembler.add(Frame::text("cd")), Frame::text("abcd"));
  EXPECT_FALSE(assembler.add({.data = "abc", .fin = false}));
  EXPECT_THAT([&] { assembler.add({.data = "de", .fin = false}); },
              testing::ThrowsMessage<platform::FrameError>("Frame is too big: 5. Max size is 4"));
}

}  // namespace
}  // namespace halvane
