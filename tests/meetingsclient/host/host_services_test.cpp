/*
 * Checks what the client learns from the machine it runs on: the user agent, permissions, video
 * sources, audio routes and the state of the network. Where a test needs a certain machine, it
 * changes the settings through `configurePlatform` and then compares what the public classes
 * report. The network test goes further: it keeps the handler given to its watcher, feeds statuses
 * into it and compares the whole series of values that comes out.
 */
#include <gmock/gmock.h>

#include <halvane/audio_manager.h>
#include <halvane/capturer_managers.h>
#include <halvane/enums.h>
#include <halvane/host_services.h>
#include <halvane/network_handler.h>

#include "tests/support/recorder.h"
#include "tests/support/test_platform.h"
#include "tests/support/wait.h"

namespace halvane::test {
namespace {

using audiomanager::AudioSource;
using testing::ElementsAre;

class HostServices : public testing::Test {
  const TestPlatform surroundings_;
};

TEST_F(HostServices, DescribeTheMachineAndItsPermissions) {
  // "App(Linux 6.1;x)" would match: no space may stand between the version and the semicolon, and
  // no second semicolon may follow.
  EXPECT_THAT(getPlatform()->userAgent("App"), testing::MatchesRegex(R"(App\(Linux [^ ;]+;[^;]*\))"));

  // Whether the camera and the microphone need a permission.
  const auto needed = [](AuthorizationStatus camera, AuthorizationStatus microphone) {
    configurePlatform([&](PlatformSettings& settings) {
      settings.cameraPermission = camera;
      settings.microphonePermission = microphone;
    });
    return std::pair(PermissionsUtil::needVideoPermission(), PermissionsUtil::needAudioPermission());
  };
  using enum AuthorizationStatus;
  for (const auto status : entries<AuthorizationStatus>) {
    // Every status but AUTHORIZED must count as a need. One device varies while the other stays
    // authorized, so mixing them up would show as a swapped pair.
    const bool isDenied = status != AUTHORIZED;
    EXPECT_EQ(needed(status, AUTHORIZED), std::pair(isDenied, false)) << nameOf(status);
    EXPECT_EQ(needed(AUTHORIZED, status), std::pair(false, isDenied)) << nameOf(status);
  }
}

TEST_F(HostServices, VideoSourcesNeedAMediaEngine) {
  EXPECT_FALSE(OndriCustomVideoCapturerManager::initCustomVideoSource().isSuccess());
  EXPECT_FALSE(OndriScreenShareVideoCapturerManager::getVideoCapturerDetails().isSuccess());
}

TEST_F(HostServices, AudioRoutesAreValuesThatCannotBeSelected) {
  const AudioSource speaker{.route = AudioSource::Route::SPEAKER};
  EXPECT_EQ(audiomanager::OndriAudioManager::instance().updateAudioSource(speaker).error()->message,
            "An operation is not implemented: Not yet implemented");

  // Two speakers are equal whatever their device name and connection say.
  EXPECT_TRUE(speaker.isEqualTo({AudioSource::Route::SPEAKER, "other", true}));
  EXPECT_FALSE(speaker.isEqualTo({}));
  EXPECT_NE(speaker, AudioSource());
  EXPECT_NE(hashOf(speaker), hashOf(AudioSource()));
  // The labels depend on the route: `bluetoothDeviceName` here, `deviceName` for Bluetooth itself.
  EXPECT_EQ(toString(speaker), "SPEAKER(bluetoothDeviceName=Bluetooth Device, bluetoothConnected=false)");
  EXPECT_EQ(toString(AudioSource{AudioSource::Route::BLUETOOTH, "b", true}),
            "BLUETOOTH(deviceName=b, isConnected=true)");
}

TEST_F(HostServices, TheNetworkStatusFollowsThePath) {
  // Declared before `handler`, because the end of the watch still writes to it.
  NetworkPathHandler report;
  configurePlatform([&](PlatformSettings& settings) {
    settings.watchNetworkPath = [&](NetworkPathHandler handler) {
      report = std::move(handler);
      // Emptying `report` lets the last check see that `cancel` gave up the watch.
      return Subscription([&] { report = nullptr; });
    };
  });
  OndriMeetingsNetworkHandler handler;
  const Observed usable(handler.networkStatus());
  handler.observeNetworkStatusChange();

  using enum NetworkPathStatus;
  const auto unknown = static_cast<NetworkPathStatus>(9);
  // SATISFIED stands between the others, so that each of them meets a usable network. Eight
  // reports make only four changes after the initial false, so some statuses must leave the value
  // as it was.
  for (const auto status : {SATISFIED, INVALID, SATISFIED, SATISFIABLE, SATISFIED, unknown, SATISFIED, UNSATISFIED}) {
    // Without this pause, two quick reports might be observed as one.
    settle();
    report(status);
  }
  settle();
  EXPECT_THAT(usable.all(), ElementsAre(false, true, false, true, false));
  handler.cancel();
  EXPECT_FALSE(report);
}

TEST_F(HostServices, LoopbackAloneCountsAsANetwork) {
  OndriMeetingsNetworkHandler handler;
  handler.observeNetworkStatusChange();
  // Only the first value is taken, so a stream that began with false would fail here.
  EXPECT_TRUE(blockOn(handler.networkStatusStream().first()));
}

}  // namespace
}  // namespace halvane::test
