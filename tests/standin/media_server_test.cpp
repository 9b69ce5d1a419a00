/*
 * Runs two participants with real media engines against the meeting server and checks that
 * pictures, sound and data channel documents sent by one reach the other. Each video has a uniform
 * brightness, which identifies the source and the moment of a received picture. Pictures flow only
 * while a test waits, because the waiting helper also drives the cameras.
 */
#include <gtest/gtest.h>

#include "standin/meeting_server.h"
#include "tests/standin/bare_participant.h"
#include "tests/support/wait.h"

namespace halvane::standin {
namespace {

using test::BareParticipant;

class ForwardingTest : public testing::Test {
 protected:
  void SetUp() override {
    ann.enter("POST", "/initiate");
    ann.publish("video", 60);
  }

  /// Keeps the cameras running until `condition` holds.
  testing::AssertionResult eventually(const std::function<bool()>& condition) {
    return test::eventually([&] {
      // The condition may be polled far more often than a camera runs, so pictures are sent at
      // most every 33 ms, about 30 a second. The first poll sends at once.
      if (const auto now = std::chrono::steady_clock::now(); now >= nextFrame_) {
        nextFrame_ = now + std::chrono::milliseconds(33);
        ann.tick();
        bo.tick();
      }
      return condition();
    });
  }

  testing::AssertionResult shows(const BareParticipant& viewer, const std::string& stream, int brightness) {
    // Lossy coding shifts brightness a little, while the levels used here lie at least 20 apart. A
    // stream not seen yet reads as 0 and so does not match.
    return eventually([&] { return std::abs(viewer.seen().brightness[stream] - brightness) < 8; });
  }

  // Declared before the participants, which hold a reference to it, so that it is destroyed after
  // them.
  MeetingServer server{{.engine = createWebRtcEngine(syntheticDevices())}};
  BareParticipant ann{server, {.name = "Ann", .role = Role::Host}};
  BareParticipant bo{server, {.name = "Bo"}};

 private:
  std::chrono::steady_clock::time_point nextFrame_;
};

TEST_F(ForwardingTest, EachSideSeesAndHearsTheOther) {
  ann.publish("audio");
  bo.enter("PUT", "/join");
  bo.publish("video", 180);
  bo.publish("datachannel");

  EXPECT_TRUE(shows(bo, "stage-0", 60));
  EXPECT_TRUE(shows(ann, "stage-0", 180));
  EXPECT_TRUE(eventually([&] { return bo.seen().loudStreams.contains("audio-0"); }));
  EXPECT_TRUE(eventually([&] { return bo.seen().documents["speakers"] == R"(["QV_1_1"])"; }));
  EXPECT_EQ(bo.seen().documents["video"], R"({"stage-0":"QV_1_1"})");
  EXPECT_TRUE(bo.seen().reflexiveCandidate);
  EXPECT_TRUE(ann.seen().loudStreams.empty());

  bo.subscribe(ann.id, 5);
  EXPECT_TRUE(shows(bo, "grid-5", 60));
}

TEST_F(ForwardingTest, AShareReachesWhoeverJoinsLater) {
  ann.publish("screen", 200);
  // The first answer belongs to the video published in SetUp, the second to the screen.
  ASSERT_TRUE(eventually([&] { return ann.seen().answers == 2; }));
  bo.enter("PUT", "/join");
  EXPECT_TRUE(shows(bo, "screen-0", 200));
}

TEST_F(ForwardingTest, VideoSurvivesARestartAndNewConnectionsOnBothSides) {
  bo.enter("PUT", "/join");
  ASSERT_TRUE(shows(bo, "stage-0", 60));

  // The new brightness tells pictures sent after the restart from the old ones at 60; the later
  // step to 140 does the same for the new connections.
  ann.restartIce("video", 100);
  ASSERT_TRUE(eventually([&] { return ann.seen().answers == 2; }));
  EXPECT_TRUE(shows(bo, "stage-0", 100));

  server.act(bo.id, "POST", "/reconnect", {{"connection_type", "video"}});
  ann.publish("video", 140, "restart");
  EXPECT_TRUE(shows(bo, "stage-0", 140));
}

}  // namespace
}  // namespace halvane::standin
