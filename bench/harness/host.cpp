/*
 * Acts as an application that uses the meetings client, and records when its views change. The
 * constructor sets up the platform and WebRTC for the process; after that a session runs through
 * prepare(), enter(), the awaiting methods and leave(), and can be followed by another.
 * Subscriptions write what the views show and when the first frame came, and the awaiting methods
 * wait on those records, which a mutex and atomics guard between threads.
 */
#include "bench/harness/host.h"

#include <future>

#include <halvane/platform.h>
#include <halvane/video_sink.h>
#include <halvane/webrtc.h>

#include "bench/harness/timing.h"
#include "bench/workload.h"
#include "standin/json.h"
#include "standin/meeting_server.h"

namespace halvane::bench {
namespace {

using Client = OndriMeetingsClient;
using standin::textAt;

// The number of views that observe() follows. awaitViews() waits for exactly that many entries, so
// the two must change together.
constexpr int kViews = 4;

template <class T>
T valueOf(const Result<T>& result) {
  if (result.error()) throw std::runtime_error(result.error()->toString());
  return result.data().value();
}

/// Runs an asynchronous operation, given without its completion, to its success.
template <class T = Unit>
void complete(Client& client, auto operation, auto... arguments) {
  // The completion shares the promise, so it stays alive until set_value() has returned, even if
  // the waiting thread has already moved on. The wait blocks, so this must not run on the thread
  // that delivers the completion.
  const auto outcome = std::make_shared<std::promise<Result<T>>>();
  (client.*operation)(arguments..., [outcome](Result<T> result) { outcome->set_value(std::move(result)); });
  valueOf(outcome->get_future().get());
}

// Adds to the counts instead of setting them, so that the list can be summed over its roles. The
// two counts are independent: an invited member whose audio is off raises the second but not the
// first.
void tally(const std::vector<OndriMeetingsMember>& members, Host::Shown& shown) {
  for (const auto& member : members) {
    // The others are only invited.
    shown.members += member.role != MemberRole::NONE ? 1 : 0;
    shown.muted += member.audioEnabled ? 0 : 1;
  }
}

}  // namespace

Host::Host(const boost::json::object& invitation, const std::filesystem::path& dataDirectory)
    : isChair_(invitation.at("isChair").as_bool()),
      credentials_{.clientOtp = textAt(invitation, "clientOtp"),
                   .callKey = textAt(invitation, "callKey"),
                   .ondriUserId = textAt(invitation, "userId"),
                   .authorization = textAt(invitation, "authorization")} {
  PlatformSettings settings{
      .dataDirectory = dataDirectory, .trustedCertificates = {textAt(invitation, "certificate")}, .loopbackOnly = true};
  for (const auto name : standin::kHostNames) {
    settings.connectTo[{std::string(name), 443}] = {"127.0.0.1", invitation.at("port").to_number<std::uint16_t>()};
  }
  configurePlatform(settings);

  auto devices = syntheticDevices();
  // Without a label, the pictures are those of the bare camera.
  devices.cameras = SyntheticCameras{.label = "", .width = kWidth, .height = kHeight};
  installWebRtc(devices);
}

void Host::prepare() {
  using Action = OndriMeetingsRemoteConfigs::Action;
  const OndriMeetingsRemoteConfigs configs{.baseUrl = std::string(standin::kBaseUrl),
                                           .appName = "Benchmarks",
                                           .bundleId = "test.example.halvane",
                                           .meetingAction = isChair_ ? Action::START : Action::JOIN};
  client_ = Client::instance();
  complete<std::string>(*client_, &Client::initMeetingSession, credentials_, configs, std::nullopt);
  complete(*client_, &Client::createAudioInput, false, false);
  complete<OndriMeetingVideo>(*client_, &Client::createVideoInput,
                              VideoCaptureSpec{.width = kWidth, .height = kHeight, .fps = kFramesPerSecond});
  observe();
  // The condition accepts any content, so this waits just until all four views have delivered a
  // value.
  awaitViews([](const auto&, const auto&) { return true; });
}

double Host::enter() {
  // Read before the operation begins, so a time measured from it includes the whole start or join,
  // although this method returns after its completion.
  const double start = now();
  if (isChair_) {
    complete(*client_, &Client::startMeeting, "Benchmark", std::nullopt);
  } else {
    complete(*client_, &Client::joinMeeting, std::nullopt);
  }
  return start;
}

void Host::leave() {
  complete(*client_, &Client::endMeeting, std::nullopt);
  // The subscriptions go before the records that their callbacks write, since a value left by the
  // old session would pass for one of the next. The count of full frames is not reset and runs on
  // across sessions.
  subscriptions_.clear();
  frames_.reset();
  video_.reset();
  client_.reset();
  views_.clear();
  firstFrameAt_ = 0;
}

double Host::awaitFirstFrame() const {
  waitFor("the first frame", [&] { return firstFrameAt_ != 0; });
  return firstFrameAt_;
}

double Host::awaitMembers(int members) const {
  return awaitViews([&](const std::string& view, const Shown& shown) {
    // The stage has a limited number of places, so it is done at the smaller number: with 100
    // members it needs kStageSlots, if that is less, while the others need 100.
    return shown.members == (view == "stage" ? std::min(members, kStageSlots) : members);
  });
}

double Host::awaitMuted(int muted) const {
  return awaitViews([&](const std::string& view, const Shown& shown) {
    // The stage may hold just some of the muted members and the count has no muted number, so
    // neither is held to it.
    return view == "stage" || view == "count" || shown.muted == muted;
  });
}

void Host::observe() {
  const auto follow = [this](const std::string& view, const auto& observable, auto read) {
    // The callback outlives this helper, so it copies the view's name and the reader.
    subscriptions_.push_back(valueOf(observable).subscribe([=, this](const auto& value) {
      // The moment is taken before the members are counted, so that the counting does not add to
      // it.
      Shown shown{.since = now()};
      read(value, shown);
      show(view, shown);
    }));
  };
  follow("stage", client_->getStageMembers(), [this](const Members& stage, Shown& shown) {
    tally(stage, shown);
    watchVideo(stage);
  });
  follow("grid", client_->getGridMembers(), tally);
  follow("list", client_->getMeetingMembers("", false), [](const MembersByRole& roles, Shown& shown) {
    for (const auto& [role, members] : roles) tally(members, shown);
  });
  follow("count", client_->getMeetingsMemberCount(true),
         [](std::optional<std::int32_t> count, Shown& shown) { shown.members = count.value_or(0); });
}

void Host::watchVideo(const Members& stage) {
  for (const auto& member : stage) {
    // Passes over the host itself and members without video; the first one left is the one whose
    // frames are taken.
    if (member.ondriUserId == credentials_.ondriUserId || !member.meetingVideo) continue;
    const auto video = member.meetingVideo->videoSinkDetails->localVideoView->videoView();
    // The stage reports again on any change. A view that is already followed keeps its
    // subscription, and a different one replaces it.
    if (std::exchange(video_, video) == video) return;
    frames_ = video->frames().subscribe([this](const VideoFrame& frame) {
      if (firstFrameAt_ == 0) firstFrameAt_ = now();
      if (frame.width == kWidth) ++fullFrames_;
    });
    return;
  }
}

void Host::show(const std::string& view, Shown shown) {
  const std::lock_guard lock(mutex_);
  // Inserts the view's first value, or finds the one already known. It is replaced only when a
  // count differs, so the time stays that of the first appearance: 5 members at 100 ms and again
  // at 140 ms keep 100, and a sixth at 180 ms makes it 180.
  auto& known = views_.emplace(view, shown).first->second;
  if (known.members != shown.members || known.muted != shown.muted) known = shown;
}

double Host::awaitViews(const std::function<bool(const std::string&, const Shown&)>& isDone) const {
  double latest = 0;
  waitFor("the views", [&] {
    const std::lock_guard lock(mutex_);
    // The check stops at the first view that is not done, so an early pass may miss some times.
    // The pass that ends the wait goes through all the views, and so the result covers the latest
    // of them.
    return views_.size() == kViews && std::ranges::all_of(views_, [&](const auto& view) {
             latest = std::max(latest, view.second.since);
             return isDone(view.first, view.second);
           });
  });
  return latest;
}

}  // namespace halvane::bench
