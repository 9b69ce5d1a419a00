// A whole host: it starts or joins a meeting, tells what happens there, and leaves.

#include <algorithm>
#include <atomic>
#include <csignal>
#include <iostream>
#include <set>

#include <halvane/client.h>
#include <halvane/webrtc.h>

#include "console.h"
#include "demo.h"
#include "options.h"
#include "video_wall.h"

namespace example {
namespace {

using namespace halvane;
using namespace std::chrono_literals;

// The SIGINT handler does nothing but set this flag, and the wait in `meet` polls it. It is atomic
// because a handler may interrupt the program between any two steps, and few other kinds of object
// may be touched there.
std::atomic<bool> interrupted;

/// Shows what goes wrong on the side, such as a camera that does not start.
struct ErrorLog final : logging::OndriMeetingsClientLogger {
  void logD(std::string_view, std::string_view) override {}
  void logE(std::string_view tag, std::string_view message) override {
    // The line is joined into one string first, so that output from other threads is less likely
    // to fall between its parts.
    std::cerr << std::string(tag) + ": " + std::string(message) + '\n';
  }
};

/// A host with a window would paint each frame. This one tells of each member's first.
VideoWall::Draw announceVideos(const Options& options) {
  // The set begins with this user's own id, so the user's own picture is not announced. It lives
  // in the closure. `VideoWall` passes its one `Draw` by reference to each tile, so all of them
  // share this set.
  return [name = options.name, seen = std::set{options.credentials.ondriUserId}](const OndriMeetingsMember& member,
                                                                                 const VideoFrame&) mutable {
    if (seen.insert(member.ondriUserId).second) say(name, "receives video from " + member.name.value_or("somebody"));
  };
}

/// Observers run on the engine's main thread, for as long as their subscriptions are kept.
std::vector<Subscription> followMembers(Client& client, const std::string& name) {
  // Makes an observer that owns copies of `name` and `news`, because it runs long after this
  // function has returned. The empty value that follows when a notice clears is passed over.
  const auto tell = [name](const std::string& news) {
    return [=](const std::optional<MemberNotifierData>& member) {
      if (member) say(name, "is told that " + member->name + news);
    };
  };
  // Approves only the first in the queue. When the list then changes, the observer runs again:
  // with A and B waiting, A is admitted first, and the list that holds only B admits B. `client`
  // is held by reference and must outlive the subscription.
  const auto admit = [&client, name](const std::vector<OndriMeetingRequest>& waiting) {
    if (waiting.empty()) return;
    say(name, "admits " + waiting.front().name.value_or("somebody"));
    client.approveJoinRequest(waiting.front().ondriUserId, {});
  };

  std::vector<Subscription> subscriptions;
  subscriptions.push_back(check(client.getJoinedMemberNotifierState())->subscribe(tell(" has joined")));
  subscriptions.push_back(check(client.getLeftMemberNotifierState())->subscribe(tell(" has left")));
  // The configurations have no value until the session is validated, so this function must run
  // after `initMeetingSession` has completed. A user who may not decide on requests does not
  // follow them.
  if ((*check(client.getOndriMeetingsConfigurations()))->isApproveRejectJoinRequestActionAllowed()) {
    subscriptions.push_back(check(client.getAllJoinRequest())->subscribe(admit));
  }
  return subscriptions;
}

void start(Client& client, const Options& options) {
  say(options.name, "starts \"" + options.title + "\"");
  call(client, &Client::startMeeting, options.title, options.name);
}

// The order matters: asking for the meeting's state also teaches the client about the waiting
// room, so the rules are read only after that loop has seen the meeting run.
void join(Client& client, const Options& options) {
  waitUntil([&] { return call<OndriMeetingState>(client, &Client::getMeetingState) != OndriMeetingState::NOT_STARTED; },
            500ms);

  const auto rules = *check(client.getOndriMeetingsConfigurations());
  if (rules->conferenceWaitingRoomEnabled() && !rules->userSkipWaitingRoom() && !rules->isJoinActionApproved()) {
    say(options.name, "enters the waiting room");
    call(client, &Client::requestToJoinMeeting, options.name);
    const Latest status(client.getWaitingRoomRequestStatus());
    const Latest ended(client.getIsMeetingEndedState());
    // A meeting that ends while the request is still pending also stops the wait. The status is
    // then not `ALLOWED`, so the next line throws for that case as well as for a rejection.
    waitUntil([&] { return (status() && status() != WaitingRoomStatus::PENDING) || ended() == true; });
    if (status() != WaitingRoomStatus::ALLOWED) throw std::runtime_error("Nobody admitted us");
  }
  say(options.name, "joins");
  call(client, &Client::joinMeeting, options.name);
}

// Locals are destroyed in reverse order, so the wall and the subscriptions go before `client`, to
// which the observers refer. `demo` comes first since its devices are installed before the session
// opens.
void meet(const Options& options) {
  const auto demo = options.demo ? std::make_unique<Demo>(options) : nullptr;
  Client::setOndriMeetingsClientLogger(std::make_shared<ErrorLog>());
  configurePlatform(options.platform);
  installWebRtc(demo ? demo->devices() : options.synthetic ? syntheticDevices() : WebRtcOptions{});

  const auto client = Client::instance();
  call<std::string>(*client, &Client::initMeetingSession, options.credentials, options.configs, std::nullopt);
  call(*client, &Client::createAudioInput, false, false);
  call<OndriMeetingVideo>(*client, &Client::createVideoInput,
                          VideoCaptureSpec{.width = 1280, .height = 720, .fps = 30});

  const auto subscriptions = followMembers(*client, options.name);
  const VideoWall stage(*check(client->getStageMembers()), announceVideos(options));
  // Followed before the meeting is entered, so that the waits and the check below see an end
  // whenever it comes.
  const Latest ended(client->getIsMeetingEndedState());

  options.starts() ? start(*client, options) : join(*client, options);

  if (demo) {
    demo->play(*client);
  } else {
    // Installed only outside the demo, where Ctrl-C keeps its default effect. The lambda captures
    // nothing, since `std::signal` takes a plain function pointer.
    std::signal(SIGINT, [](int) { interrupted = true; });
    waitUntil([&] { return interrupted || ended() == true; });
  }

  if (ended() == true) return say(options.name, "is told that the meeting has ended");
  say(options.name, options.starts() ? "ends the meeting" : "leaves");
  // Without a successor named, this ends the meeting for everybody if the user may end it, and
  // otherwise only leaves. It is skipped when the meeting is already over.
  call(*client, &Client::endMeeting, std::nullopt);
}

}  // namespace
}  // namespace example

int main(int count, char** words) {
  const std::vector<std::string> arguments(words + 1, words + count);
  // Help is looked for before parsing, because the parser does not know it as a flag: `start
  // --help` would be refused for lacking a value.
  if (arguments.empty() || std::ranges::count(arguments, "--help") > 0) {
    std::cout << example::kUsage;
    return 0;
  }
  try {
    example::meet(example::parseOptions(arguments));
  } catch (const std::exception& failure) {
    std::cerr << "halvane-meeting: " << failure.what() << '\n';
    return 1;
  }
}
