#include "tests/meetingsclient/fixture/real_media.h"

#include <halvane/capturer_managers.h>
#include <halvane/video_sink.h>

#include "tests/standin/bare_participant.h"

namespace halvane::test {
namespace {

bool isNear(int brightness, int expected) { return std::abs(brightness - expected) < 8; }

/// Ada's client and Bo exchange real media. Each of their pictures has one brightness all over.
class RealMeetingTest : public testing::Test {
 protected:
  void SetUp() override {
    meeting.enter();
    bo.enter("PUT", "/join");
  }

  /// Calls `sendFrames` at a camera's pace until `condition` holds.
  static testing::AssertionResult whileSending(const std::function<void()>& sendFrames,
                                               const std::function<bool()>& condition) {
    std::chrono::steady_clock::time_point next;
    return eventually([&] {
      if (const auto now = std::chrono::steady_clock::now(); now >= next) {
        next = now + 33ms;
        sendFrames();
      }
      return condition();
    });
  }

  /// Waits until the video that `find` gives shows Bo's pictures of this brightness.
  testing::AssertionResult shows(const std::function<std::optional<OndriMeetingVideo>()>& find, int brightness) {
    if (auto found = eventually([&] { return find().has_value(); }); !found) return found << ": no video";
    const Observed frames(find()->videoSinkDetails->localVideoView->videoView()->frames());
    return whileSending([&] { bo.tick(); },
                        [&] { return frames.last() && isNear(*frames.last()->y.data, brightness); });
  }

  TestMeeting meeting{{.realMedia = realMedia()}};
  BareParticipant bo{meeting.server, {.name = "Bo"}};
};

TEST_F(RealMeetingTest, TheScreenIsTakenOverAndArrivesInBothDirections) {
  const auto share = observe(meeting.client->getScreenShare());
  bo.publish("screen", 200);
  EXPECT_TRUE(
      shows([&] { return share.last().value_or(std::nullopt).value_or(OndriMeetingsMember()).meetingVideo; }, 200));

  const auto capturer = valueOf(OndriScreenShareVideoCapturerManager::getVideoCapturerDetails()).second;
  ASSERT_TRUE(succeeded(meeting.call(&Client::startScreenShare, kCaptureSpec)));
  EXPECT_TRUE(whileSending([&] { capturer->pushFrame(plainFrame(320, 180, 70)); },
                           [&] { return isNear(bo.seen().brightness["screen-0"], 70); }));
  EXPECT_TRUE(becomes(meeting.client->isScreenSharingInProgress(), true));
  EXPECT_TRUE(becomes(share, std::nullopt));
}

TEST_F(RealMeetingTest, ASubscribedGridVideoArrives) {
  bo.publish("video", 180);
  const auto grid = observe(meeting.client->getGridMembers());
  ASSERT_TRUE(becomes(grid, [](const auto& members) { return members.size() == 2; }));
  ASSERT_TRUE(succeeded(meeting.call(&Client::subscribeVideos, std::vector{bo.id})));
  EXPECT_TRUE(shows([&] { return grid.last()->back().meetingVideo; }, 180));
}

}  // namespace
}  // namespace halvane::test
