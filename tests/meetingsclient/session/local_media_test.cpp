/*
 * Checks that the microphone, the camera and the playback follow the client's switches, before a
 * meeting and in one. The Switching tests run the same steps for both capture devices, with a
 * Device row supplying the calls and the places to look. The client's own status is compared with
 * the scripted engine's tracks and capturers, and with the server's record of the member, so that
 * the three cannot drift apart unseen. The remaining tests cover what can get in the way:
 * restrictions, permissions, failures and replaced tracks.
 */
#include "tests/meetingsclient/session/inspection.h"

namespace halvane::test {
namespace {

// One row of the Switching tests. Pointers to members let the same test body call the matching
// method of the client and read the matching field of the server's member.
struct Device {
  std::string name;
  void (Client::*update)(bool, Completion<>);
  Result<Observable<std::optional<bool>>> (Client::*status)() const;
  // Asks the engine and not the client, so a wrong status from the client does not hide the real
  // state of the device.
  bool (*isOn)(const TestMeeting&);
  // Has the opposite sense to `update` and `status`: true here means that the device is off.
  bool standin::Member::* isMuted;
  Link link;
  // The end of the path to which a change is sent during a meeting.
  std::string muting;
};

class Switching : public testing::TestWithParam<Device> {};

INSTANTIATE_TEST_SUITE_P(The, Switching,
                         testing::Values(Device{"Microphone", &Client::updateAudioStatus, &Client::getAudioStatus,
                                                isMicrophoneOn, &standin::Member::audioMuted, Link::AudioUp,
                                                "/updateconnectionstatus"},
                                         Device{"Camera", &Client::updateVideoStatus, &Client::getVideoStatus,
                                                isCameraOn, &standin::Member::videoMuted, Link::VideoUp, "/mutevideo"}),
                         [](const auto& each) { return each.param.name; });

TEST_P(Switching, IsLocalBeforeTheMeetingAndStartsTheUpStreamInIt) {
  const auto& device = GetParam();
  TestMeeting meeting;
  meeting.init();
  meeting.openDevices();
  // Switched off before the meeting, so this stays on the client: no request goes out, and after
  // connecting there is no up connection for the device.
  ASSERT_TRUE(succeeded(meeting.call(device.update, false)));
  EXPECT_FALSE(device.isOn(meeting));
  meeting.connect();
  EXPECT_THAT(meeting.requests(device.muting), IsEmpty());
  EXPECT_FALSE(meeting.connection(device.link));

  // The first round has to create the up connection, the second mutes it, and the third must use
  // it again. A new connection on the third round would push the total below over five.
  for (const bool on : {true, false, true}) {
    ASSERT_TRUE(succeeded(meeting.call(device.update, on)));
    // Lets the change settle before the engine, the client and the server are compared.
    meeting.catchUp();
    EXPECT_EQ(device.isOn(meeting), on);
    EXPECT_EQ(current(std::invoke(device.status, meeting.client)), on);
    EXPECT_EQ(meeting.server.member(meeting.userId()).*device.isMuted, !on);
  }
  EXPECT_TRUE(meeting.connection(device.link));
  EXPECT_THAT(meeting.engine->connections(), SizeIs(5));
}

TEST_P(Switching, StaysOffWhenTheServerFails) {
  const auto& device = GetParam();
  TestMeeting meeting;
  meeting.enter();
  meeting.server.https().answerOnce(pathEndsWith(device.muting), refusal());
  // The error is reported, but the switch is not undone: a user who turned a device off must not
  // be heard or seen because the server refused.
  EXPECT_THAT(outcomeOf(meeting.call(device.update, false)), HasSubstr("Try later"));
  EXPECT_FALSE(device.isOn(meeting));
  EXPECT_EQ(current(std::invoke(device.status, meeting.client)), false);
}

TEST(LocalMedia, ARestrictedUserGetsANoticeInPlaceOfTheDevice) {
  TestMeeting meeting(
      {.user = kParticipant,
       .conference = {.restrictions = standin::kMuteAll | standin::kNoUnmutingAudio | standin::kNoUnmutingVideo}});
  meeting.enter();
  // The restriction has to have reached the client before the switch is tried, or the device might
  // still go on.
  ASSERT_TRUE(becomes(meeting.client->getEnableAudioRestrictedStatus(), true));

  // The call counts as a success although the microphone stays off. The notice alone tells the
  // user why.
  EXPECT_TRUE(succeeded(meeting.call(&Client::updateAudioStatus, true)));
  EXPECT_FALSE(isMicrophoneOn(meeting));
  const auto notice = current(meeting.client->getShowEnableAudioRestrictedNotifierState());
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->scope, EnableAudioRestrictedNotifierData::RestrictionScope::ALL);
  EXPECT_EQ(notice->primaryAdminId, meeting.hostId);

  EXPECT_TRUE(succeeded(meeting.call(&Client::updateVideoStatus, true)));
  EXPECT_FALSE(isCameraOn(meeting));
  EXPECT_TRUE(current(meeting.client->getShowEnableVideoRestrictedNotifierState()));
  // One notice shows at a time: the one for video has replaced the one for audio.
  EXPECT_FALSE(current(meeting.client->getShowEnableAudioRestrictedNotifierState()));
}

TEST(LocalMedia, WithoutPermissionsTheUserOnlyReceives) {
  TestMeeting meeting;
  // Denied before entering, so neither device is created at all and only the data channel makes an
  // offer.
  configurePlatform([](PlatformSettings& settings) {
    settings.microphonePermission = settings.cameraPermission = AuthorizationStatus::DENIED;
  });
  meeting.enter();
  EXPECT_THAT(meeting.engine->log().microphones, IsEmpty());
  EXPECT_THAT(meeting.engine->log().capturers, IsEmpty());
  EXPECT_THAT(connectionTypes(meeting, "/offer"), ElementsAre("datachannel"));
}

TEST(LocalMedia, AMicrophoneThatCannotBeMadeIsAFailure) {
  TestMeeting meeting;
  meeting.init();
  meeting.engine->refuseMicrophones(true);
  // Making and replacing a microphone both report the refusal, and the same session can make one
  // once the engine allows it again.
  EXPECT_FALSE(meeting.call(&Client::createAudioInput, true, true).isSuccess());
  EXPECT_FALSE(meeting.call(&Client::replaceAudioInput, true).isSuccess());
  meeting.engine->refuseMicrophones(false);
  // The audio manager fails on this platform, which does not count.
  EXPECT_TRUE(succeeded(meeting.call(&Client::createAudioInput, true, true)));
}

TEST(LocalMedia, ReplacedTracksTakeOverTheSendersAndTheSwitches) {
  TestMeeting meeting;
  meeting.enter();
  const auto self = observe(meeting.client->getCurrentMemberObservable());
  // Kept to recognise later that the member shows another track.
  const auto firstVideo = valueOf(meeting.call(&Client::getCurrentMember)).meetingVideo->videoTrack;
  // Muted before the replacement, to show that the new track takes over the switch's position and
  // does not come on by itself.
  meeting.call(&Client::updateAudioStatus, false);
  ASSERT_TRUE(succeeded(meeting.call(&Client::replaceAudioInput, false)));
  ASSERT_TRUE(succeeded(meeting.call(&Client::replaceVideoInput, kCaptureSpec)));

  // Taken after both replacements, so index 0 is the first track of its kind and index 1 the new
  // one.
  const auto made = meeting.engine->log();
  ASSERT_THAT(made.microphones, SizeIs(2));
  // The sender at index 0 now carries the new track, so the replacement went into the existing up
  // connection.
  EXPECT_EQ(meeting.connection(Link::AudioUp)->log().senders.at(0)->track(), made.microphones[1].track);
  EXPECT_EQ(meeting.connection(Link::VideoUp)->log().senders.at(0)->track(), made.videoTracks.at(1));
  EXPECT_FALSE(isMicrophoneOn(meeting));
  EXPECT_TRUE(isCameraOn(meeting));
  // Observers have to be told as well: the member they receive must hold a track other than the
  // first.
  EXPECT_TRUE(becomes(self, [&](const auto& member) {
    return member->meetingVideo && member->meetingVideo->videoTrack != firstVideo;
  }));
}

TEST(LocalMedia, OnlyTheFrontCameraIsMirrored) {
  TestMeeting meeting;
  meeting.init();
  // With no camera open there is nothing to flip, and the result carries no face.
  EXPECT_FALSE(meeting.call(&Client::flipCamera).data());
  meeting.openDevices();
  meeting.connect();
  // The first flip gives BACK, so the camera begins at the front. The second returns to it, which
  // shows that mirroring is switched on again and not only off.
  for (const auto face : {CameraFace::BACK, CameraFace::FRONT}) {
    EXPECT_EQ(valueOf(meeting.call(&Client::flipCamera)), face);
    EXPECT_EQ(valueOf(meeting.call(&Client::getCurrentMember)).meetingVideo->mirrorVideo, face == CameraFace::FRONT);
  }
}

TEST(LocalMedia, PlaybackIsSwitchedOffThoughNoRouteCanBeChosen) {
  TestMeeting meeting;
  meeting.enter();
  // The track that arrives from the other side, held so that its state can be followed through
  // both switches.
  const auto received = meeting.connection(Link::AudioDown)->log().receivers.at(0)->track();
  // The error concerns the choice of a route. The received track is still disabled, and as this
  // may happen after the call returns, the test waits for it.
  EXPECT_EQ(outcomeOf(meeting.client->updateOutputAudioStatus(false)),
            "An operation is not implemented: Not yet implemented");
  EXPECT_TRUE(eventually([&] { return !received->enabled(); }));
  EXPECT_TRUE(succeeded(meeting.client->updateOutputAudioStatus(true)));
  EXPECT_TRUE(eventually([&] { return received->enabled(); }));
}

}  // namespace
}  // namespace halvane::test
