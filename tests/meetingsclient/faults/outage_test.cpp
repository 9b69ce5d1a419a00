/*
 * Puts two participants into a meeting with real media, breaks the event socket, the relay, the
 * whole network or the first TURN server, and checks that sound and picture flow both ways
 * afterwards. A test calls `meet` first, since it fills `flags` and `bob`, which the other helpers
 * use. The reconnecting flags tell whether the client noticed the outage. `TearDown` then shows
 * that Ada's microphone stayed muted throughout, and that no secret was left behind.
 */
#include <gmock/gmock.h>

#include <halvane/video_sink.h>

#include "tests/meetingsclient/faults/secrets.h"
#include "tests/meetingsclient/fixture/real_media.h"
#include "tests/standin/bare_participant.h"
#include "tests/webrtc/coturn.h"
#include "tests/webrtc/loopback_socket.h"
#include "tests/webrtc/tone_detector.h"

namespace halvane::test {
namespace {

using Members = std::vector<OndriMeetingsMember>;

/// Ada's media can only pass through coturn. Bob, whose own path never fails, tells what arrives of them.
class Outage : public testing::Test {
 protected:
  /// Ada enters and mutes; only then does Bob come, so that any sound that he ever gets from her is a fault.
  void meet(std::vector<std::vector<std::string>> serversBeforeCoturn = {}) {
    // Coturn goes last, so a test can place servers ahead of it that do not work.
    serversBeforeCoturn.push_back({coturn.url()});
    meeting.server.configure([&](standin::ConferenceSettings& settings) {
      settings.turn = {serversBeforeCoturn, Coturn::kUserName, Coturn::kCredential};
      settings.statistics.emplace();
    });
    // Set before the session starts. With a direct path the media would survive the loss of the
    // relay, and the outage would not show.
    configurePlatform([](PlatformSettings& settings) { settings.relayOnly = true; });
    meeting.init();
    // Observed from before the connection, so that `expectFlagsNeverRose` sees the whole history.
    for (const auto flag :
         {&Client::getIsAudioUpStreamReconnectingState, &Client::getIsVideoUpStreamReconnectingState,
          &Client::getIsAudioDownStreamReconnectingState, &Client::getIsVideoDownStreamReconnectingState,
          &Client::getIsDataChannelReconnectingState}) {
      flags.push_back(observe((*meeting.client.*flag)()));
    }
    meeting.openDevices();
    meeting.connect();
    // A failed `ASSERT` returns from `meet` only, which is why the tests wrap the call in
    // `ASSERT_NO_FATAL_FAILURE`.
    ASSERT_TRUE(succeeded(meeting.call(&Client::updateAudioStatus, false)));

    bob.emplace(meeting.server, standin::User{.name = "Bob"});
    bob->enter("PUT", "/join");
    for (const auto* type : {"audio", "video", "datachannel"}) bob->publish(type, kBobsBrightness);
    expectMediaBothWays();
  }

  void expectMediaBothWays() {
    // Forgets what was heard earlier, so that only sound which arrives from now on counts.
    speaker.reset();
    EXPECT_TRUE(eventually([&] { return speaker.heard(); })) << "Ada hears nothing";

    const auto stage = observe(meeting.client->getStageMembers());
    // Waits for Bob's video to be on the stage, because the next line follows those pointers
    // without checking them.
    ASSERT_TRUE(becomes(stage, [&](const Members& members) {
      return !members.empty() && members[0].ondriUserId == bob->id && members[0].meetingVideo;
    }));
    const Observed frames(stage.last()->front().meetingVideo->videoSinkDetails->localVideoView->videoView()->frames());
    EXPECT_TRUE(eventually([&] {
      bob->tick();
      // More than three frames must reach this new observer, so one picture left over from earlier
      // is not enough. The luma must lie between 193 and 207.
      return frames.size() > 3 && std::abs(frames.last()->y.data[0] - kBobsBrightness) < 8;
    })) << "Ada sees nothing";

    // The other camera has another colour, which tells a new picture from the last one before the outage.
    const auto face = valueOf(meeting.call(&Client::flipCamera));
    // Each call flips the camera, so the expected colour alternates. The accepted ranges, 81 to 95
    // and 156 to 170, do not overlap.
    const int brightness = face == CameraFace::FRONT ? kFrontBrightness : kBackBrightness;
    EXPECT_TRUE(eventually([&] { return std::abs(bob->seen().brightness["stage-0"] - brightness) < 8; }))
        << "Bob sees " << bob->seen().brightness["stage-0"];
  }

  void expectFlagsToBecome(bool isReconnecting) {
    for (const auto& flag : flags) EXPECT_TRUE(becomes(flag, isReconnecting));
  }

  void expectFlagsNeverRose() {
    // The history must be a single `false`. Even a short rise would leave `false, true, false` and
    // fail.
    for (const auto& flag : flags) EXPECT_EQ(flag.all(), std::vector{false});
  }

  void TearDown() override {
    // After a failure `bob` may be empty, and the lines below would dereference it.
    if (HasFailure()) return;
    // Has to come before the unmuting below, which makes the stream loud.
    EXPECT_TRUE(bob->seen().loudStreams.empty()) << "The muted microphone was heard";
    EXPECT_EQ(current(meeting.client->getAudioStatus()), false);
    EXPECT_TRUE(meeting.server.member(meeting.userId()).audioMuted);
    // The silence was the microphone's, and not that of a dead path.
    EXPECT_TRUE(succeeded(meeting.call(&Client::updateAudioStatus, true)));
    EXPECT_TRUE(eventually([&] { return !bob->seen().loudStreams.empty(); }));

    EXPECT_TRUE(succeeded(meeting.call(&Client::endMeeting, std::nullopt)));
    // The client's logs are uploaded at the end. The search for secrets waits for them, so that it
    // comes after they were sent.
    EXPECT_TRUE(eventually([&] { return !meeting.requests("/clientlogs").empty(); }));
    expectNoSecretLeft(meeting);
    EXPECT_FALSE(meeting.logs.contains(Coturn::kCredential));
    EXPECT_FALSE(meeting.logs.contains(Coturn::kUserName));
  }

  // Lies 37 away from the nearer camera colour, 163, well beyond the tolerance, so Ada's own
  // picture cannot pass for Bob's.
  static constexpr int kBobsBrightness = 200;
  // The luma of the synthetic cameras' backgrounds.
  static constexpr int kFrontBrightness = 88;
  static constexpr int kBackBrightness = 163;

  // The order of these members matters. They are destroyed from the last to the first, so Bob goes
  // before the server in `meeting`, and `meeting` before the relay and the speaker that it uses.
  Coturn coturn;
  const ToneDetector speaker;
  TestMeeting meeting{{.realMedia = realMedia({speaker})}};
  std::vector<Observed<bool>> flags;
  std::optional<BareParticipant> bob;
};

TEST_F(Outage, OfTheSocketLeavesTheMediaAloneAndLosesNoEvent) {
  ASSERT_NO_FATAL_FAILURE(meet());
  meeting.server.https().setReachable(false);
  // Pushed while the client cannot be reached, so the title can only arrive once the connection is
  // back.
  meeting.server.push(meeting.userId(), {{"opr", "handleUpdateConferenceTitle"}, {"title", "Meanwhile"}});
  expectMediaBothWays();

  meeting.server.https().setReachable(true);
  EXPECT_TRUE(becomes(meeting.client->getMeetingTitle(), "Meanwhile"));
  expectFlagsNeverRose();
}

TEST_F(Outage, OfTheRelayShowsUntilTheMediaAreBack) {
  ASSERT_NO_FATAL_FAILURE(meet());
  coturn.stop();
  expectFlagsToBecome(true);

  coturn.start();
  expectFlagsToBecome(false);
  expectMediaBothWays();
}

TEST_F(Outage, OfTheWholeNetworkIsSurvived) {
  ASSERT_NO_FATAL_FAILURE(meet());
  meeting.setNetworkAvailable(false);
  meeting.server.https().setReachable(false);
  coturn.stop();
  expectFlagsToBecome(true);

  // The relay and the server return before the network is announced, so an attempt prompted by
  // that notice finds both in place.
  coturn.start();
  meeting.server.https().setReachable(true);
  meeting.setNetworkAvailable(true);
  expectFlagsToBecome(false);
  expectMediaBothWays();
}

TEST_F(Outage, OfTheFirstTurnServerMovesOnToTheNext) {
  // It holds the port, and never answers.
  LoopbackSocket dead(SOCK_DGRAM);
  // Port 0 lets the system choose a free port, which `dead.port()` then reports.
  ASSERT_TRUE(dead.bindTo(0));
  ASSERT_NO_FATAL_FAILURE(meet({{"turn:127.0.0.1:" + std::to_string(dead.port()) + "?transport=udp"}}));
  // Moving on to the next server is part of the first connection, and must not be shown as a
  // reconnection.
  expectFlagsNeverRose();
}

}  // namespace
}  // namespace halvane::test
