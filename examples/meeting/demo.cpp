/*
 * Plays one side of a scripted call between a host and a guest, and checks that the other's
 * picture and sound arrive. Each side has its own colour and tone, which tell its media from the
 * other's. The scripts keep step through the meeting itself: the guest's raised hand starts the
 * host, the host's approval lets the guest share a screen, and the host's muting ends the sharing.
 * Callbacks count the media while the script polls, and a step that does not come in time throws.
 */
#include "demo.h"

#include <atomic>
#include <cstdlib>

#include <halvane/capturer_managers.h>

#include "pictures.h"
#include "video_wall.h"

namespace example {
namespace {

using namespace halvane;
using namespace std::chrono_literals;

/// What tells one side's media from the other's.
struct Signature {
  std::uint32_t color;
  int frequency;
};

constexpr Signature kHost{.color = 0x2060A0, .frequency = 440};
constexpr Signature kGuest{.color = 0xC06020, .frequency = 880};
constexpr std::uint32_t kScreenColor = 0x207040;
constexpr VideoCaptureSpec kPicture{.width = 640, .height = 360, .fps = 15};
constexpr int kFramesToSee = 15;
/// Of ten milliseconds each.
constexpr int kChunksToHear = 50;
// Runs anew for each wait. The guest's wait to be muted has to outlast the host's checks of
// camera, sound and screen.
constexpr auto kPatience = 15s;

Signature ownOf(const Options& options) { return options.starts() ? kHost : kGuest; }
Signature otherOf(const Options& options) { return options.starts() ? kGuest : kHost; }

void expect(const std::string& what, auto condition, std::chrono::milliseconds pause = 10ms) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  waitUntil([&] { return condition() || std::chrono::steady_clock::now() > deadline; }, pause);
  // Asks once more, so a condition that came true at the deadline still counts. A condition with
  // an effect, such as `presentUntilMuted`, has it here again.
  if (!condition()) throw std::runtime_error("Waited in vain for " + what);
}

}  // namespace

/// Counts the chunks that reach the speaker: those with the other side's tone, and the quiet ones since the last sound.
class Demo::Ear {
 public:
  explicit Ear(int frequency) : frequency_(frequency) {}

  // At 440 Hz ten milliseconds hold 8 or 9 crossings, which read as 400 or 450, both within 50 of
  // the tone. A tone of 880 Hz gives 17 or 18, so 850 or 900, and does not pass for it.
  void hear(std::span<const std::int16_t> samples) {
    int peak = 0;
    int crossings = 0;
    for (std::size_t at = 1; at < samples.size(); ++at) {
      peak = std::max(peak, std::abs(samples[at]));
      crossings += (samples[at - 1] < 0) != (samples[at] < 0);
    }
    quiet = peak < 500 ? quiet + 1 : 0;
    // A wave crosses zero twice, so in ten milliseconds each crossing stands for 50 Hz.
    if (quiet == 0 && std::abs(crossings * 50 - frequency_) <= 50) ++withTone;
  }

  std::atomic<int> withTone;
  std::atomic<int> quiet;

 private:
  const int frequency_;
};

// The tone is looked up in `options_`, as the parameter has been moved from; `options_` must
// therefore be declared before `ear_`.
Demo::Demo(Options options) : options_(std::move(options)), ear_(std::make_shared<Ear>(otherOf(options_).frequency)) {}

WebRtcOptions Demo::devices() const {
  const auto [color, frequency] = ownOf(options_);
  // The speaker's callback holds a share of the ear, so the ear lives at least as long as the
  // callback.
  return {.cameras = SyntheticCameras{options_.name, color, kPicture.width, kPicture.height},
          .microphone = SyntheticMicrophone{.frequency = static_cast<double>(frequency)},
          .speaker = SyntheticSpeaker{std::bind_front(&Ear::hear, ear_)}};
}

void Demo::watch(const auto& members, std::uint32_t color, const std::string& subject) const {
  std::atomic<int> frames;
  std::string shown;
  VideoFrame picture;
  {
    // Lives in a block of its own, so that the wall is gone before `shown` and `picture`, which
    // its callback writes, are read.
    const VideoWall wall(*check(members), [&](const OndriMeetingsMember& member, const VideoFrame& frame) {
      if (!hasBackground(frame, color)) return;
      shown = member.name.value_or("somebody");
      picture = frame;
      ++frames;
    });
    expect("the other side's " + subject, [&] { return frames >= kFramesToSee; });
  }
  const auto file = *options_.demo / ((options_.starts() ? "host-sees-" : "guest-sees-") + subject + ".jpg");
  saveJpeg(picture, file);
  say(options_.name, "sees " + shown + "'s " + subject + " at " + std::to_string(picture.width) + "x" +
                         std::to_string(picture.height) + ": " + file.string());
}

void Demo::seeAndHear(Client& client) const {
  const auto [color, frequency] = otherOf(options_);
  watch(client.getStageMembers(), color, "camera");
  expect("the other side's sound", [&] { return ear_->withTone >= kChunksToHear; });
  say(options_.name, "hears the other side's " + std::to_string(frequency) + " Hz tone");
}

void Demo::play(Client& client) const { options_.starts() ? playHost(client) : playGuest(client); }

void Demo::playHost(Client& client) const {
  const Latest hands(client.getAllSpeakRequest());
  expect("a raised hand", [&] { return hands() && !hands()->empty(); });
  const auto guest = hands()->front();
  say(options_.name, "lets " + guest.name.value_or("somebody") + " speak");
  call(client, &Client::approveSpeakRequest, guest.ondriUserId);

  seeAndHear(client);
  watch(client.getScreenShare(), kScreenColor, "screen");

  say(options_.name, "mutes everybody");
  // Drops the quiet counted so far, which could otherwise pass for the effect of the muting.
  ear_->quiet = 0;
  call(client, &Client::disableAudioAll, std::nullopt);
  expect("silence", [&] { return ear_->quiet >= kChunksToHear; });
  say(options_.name, "hears silence");
}

void Demo::playGuest(Client& client) const {
  // Subscribed before the first step, so that news which comes during it is kept.
  const Latest self(client.getCurrentMemberObservable());
  const Latest muting(client.getShowAudioEnabledDisabledNotifierState());
  const Latest ended(client.getIsMeetingEndedState());

  seeAndHear(client);
  say(options_.name, "raises a hand");
  call(client, &Client::requestToSpeak);
  expect("leave to speak", [&] {
    // Makes one case of two: no value yet, and a value without a member.
    const auto member = self().value_or(std::nullopt);
    return member && member->memberType == MemberType::ACTIVE;
  });

  say(options_.name, "may speak, and shares a screen");
  const auto screen = check(OndriScreenShareVideoCapturerManager::getVideoCapturerDetails())->second;
  call(client, &Client::startScreenShare, kPicture);
  int step = 0;
  const auto presentUntilMuted = [&] {
    // Each poll also sends a frame, so the host has a picture to see while the guest waits. The
    // pause between polls is 66 ms, 1000 / 15 in whole milliseconds.
    screen->pushFrame(paintChart(kPicture.width, kPicture.height, kScreenColor, ++step));
    return muting().value_or(std::nullopt).has_value();
  };
  expect("being muted", presentUntilMuted, 1000ms / kPicture.fps);
  say(options_.name, "is muted by " + (*muting())->actionUserName);

  expect("the end of the meeting", [&] { return ended() == true; });
}

}  // namespace example
