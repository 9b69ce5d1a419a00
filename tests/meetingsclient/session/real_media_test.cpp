/*
 * Holds a meeting with actual media flowing between the client and a bare participant on the same
 * server, once for each messaging channel. Pictures are recognized by their brightness and sound
 * by its tone or loudness, so a break anywhere on the way shows as a signal that never arrives.
 */
#include "tests/meetingsclient/fixture/real_media.h"

#include "tests/meetingsclient/session/inspection.h"
#include "tests/standin/bare_participant.h"
#include "tests/webrtc/tone_detector.h"

namespace halvane::test {
namespace {

class RealMeeting : public OnEachChannel {};
INSTANTIATE_TEST_SUITE_P(On, RealMeeting, RealMeeting::channels(), RealMeeting::nameOf);

TEST_P(RealMeeting, PicturesAndSoundTravelBothWays) {
  // The two pictures are 112 apart in brightness and the comparisons allow a difference below 8.
  // That leaves room for lossy coding, yet neither picture can pass for the other.
  constexpr int kBobsBrightness = 200;
  // The luma of the synthetic camera's background.
  constexpr int kOwnBrightness = 88;
  const ToneDetector speaker;
  TestMeeting meeting({.messaging = GetParam(), .realMedia = realMedia({speaker})});
  meeting.enter();
  BareParticipant bob(meeting.server, {.name = "Bob"});
  bob.enter("PUT", "/join");
  for (const auto* type : {"audio", "video", "datachannel"}) bob.publish(type, kBobsBrightness);

  const auto stage = observe(meeting.client->getStageMembers());
  ASSERT_TRUE(becomes(stage, [&](const Members& members) {
    return members.size() == 2 && members[0].ondriUserId == bob.id && members[0].meetingVideo;
  }));
  const Observed frames(stage.last()->front().meetingVideo->videoSinkDetails->localVideoView->videoView()->frames());
  // Bob is driven by tick within the polling. The last frame is tested for presence first, since
  // there is none until a picture has arrived.
  EXPECT_TRUE(eventually([&] {
    bob.tick();
    return frames.last() && std::abs(frames.last()->y.data[0] - kBobsBrightness) < 8;
  }));
  EXPECT_TRUE(eventually([&] { return speaker.heard(); }));
  EXPECT_TRUE(eventually([&] { return std::abs(bob.seen().brightness["stage-0"] - kOwnBrightness) < 8; }));
  EXPECT_TRUE(eventually([&] { return bob.seen().loudStreams.contains("audio-0"); }));
  EXPECT_TRUE(becomes(meeting.client->getActiveSpeakingMembers(), [](const Members& all) { return all.size() == 2; }));

  EXPECT_TRUE(succeeded(meeting.call(&Client::endMeeting, std::nullopt)));
}

}  // namespace
}  // namespace halvane::test
