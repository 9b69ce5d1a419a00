/*
 * Sets up real peer connections inside one process and checks what their callbacks, statistics and
 * received media show. A Call joins two peers with camera, microphone and a data channel, and its
 * constructor waits for a first decoded frame, so a test that uses it starts from a running
 * connection. Other tests build Peer objects and run negotiate or connect themselves, to control
 * what happens before. Results that come later are collected by recorders and polled with
 * eventually.
 */
#include <filesystem>

#include <gmock/gmock.h>

#include <halvane/platform.h>

#include "tests/webrtc/loopback_socket.h"
#include "tests/webrtc/peer.h"
#include "webrtc/ice_reporter.h"

namespace halvane::test {
namespace {

using testing::Contains;
using testing::Each;
using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

/// Two peers that send each other the camera and the microphone.
struct Call {
  explicit Call(platform::MediaEngine& engine) : camera(engine), caller(engine), callee(engine) {
    for (const auto* peer : {&caller, &callee}) {
      peer->connection->addTrack(camera.track, {"stream"});
      peer->connection->addTrack(engine.createMicrophoneTrack("microphone", {}), {"stream"});
    }
    // Created before the offer, so that the first negotiation already covers data. Added later, it
    // would need a negotiation of its own.
    channel = caller.connection->createDataChannel("data", {});
    // EXPECT and not ASSERT, because a fatal assertion returns from its function with a value,
    // which a constructor cannot do.
    EXPECT_TRUE(connect(caller, callee));
    watching = callee.video()->addSink(frames);
    EXPECT_TRUE(eventually([&] { return frames.size() > 0; }));
  }

  Filming camera;
  Peer caller;
  Peer callee;
  std::shared_ptr<platform::DataChannel> channel;
  Recorder<VideoFrame> frames;
  // Declared last and therefore released first, while the recorder and the peers still exist.
  platform::Attachment watching;
};

// Counts by walking to the end iterator. Reading /proc/self/fd opens a descriptor that is counted
// too, but it is in every reading alike, so comparisons hold.
std::ptrdiff_t entriesOf(const char* directory) {
  return std::distance(std::filesystem::directory_iterator(directory), {});
}

// A snapshot of what the process holds, taken by the member initialisers at the moment an object
// is created.
struct Resources {
  std::ptrdiff_t threads = entriesOf("/proc/self/task");
  std::ptrdiff_t descriptors = entriesOf("/proc/self/fd");

  // Takes fresh snapshots and accepts smaller numbers: with 12 threads before, 11 or 12 now pass
  // and 13 does not.
  bool areBack() const { return Resources{}.threads <= threads && Resources{}.descriptors <= descriptors; }
};

class WebRtcConnection : public testing::Test {
 protected:
  std::shared_ptr<platform::MediaEngine> engine = createWebRtcEngine(smallDevices());
};

TEST_F(WebRtcConnection, DescribesWhatItReceives) {
  const Call call(*engine);

  const auto video = call.callee.receiverOf(MediaStreamTrackKind::Video);
  ASSERT_EQ(video.streams.size(), 1u);
  EXPECT_EQ(video.streams[0].id, "stream");
  // The audio track is expected first, although Call adds the camera before the microphone.
  EXPECT_THAT(video.streams[0].tracks, ElementsAre(call.callee.audio(), video.receiver->track()));
  EXPECT_EQ(video.senderTrackId, "camera");

  const auto parameters = video.receiver->parameters();
  EXPECT_THAT(parameters.codecs, Contains(Field(&RtpCodecParameters::mimeType, "video/VP8")));
  EXPECT_THAT(parameters.headerExtension, Not(IsEmpty()));

  EXPECT_TRUE(eventually([&] {
    return std::ranges::any_of(call.callee.stats().stats, [&](const auto& entry) {
      // A copy, because operator[] may insert and so cannot be used on the const entry. Type and
      // kind are checked first, so the typed reads below run only on inbound video.
      auto members = entry.second.members;
      return entry.second.type == "inbound-rtp" && members["kind"] == RtcStatsValue("video") &&
             std::get<std::uint64_t>(members["ssrc"]) == std::uint64_t(*parameters.encodings.at(0).ssrc) &&
             std::get<std::uint64_t>(members["framesDecoded"]) > 0 && std::holds_alternative<double>(members["jitter"]);
    });
  }));
  // The spaces make the whole address field match, not a prefix such as that of 127.0.0.10. Each
  // would pass on an empty list, but connect has already required a candidate from the caller.
  EXPECT_THAT(call.caller.candidates.all(), Each(Field(&IceCandidate::sdp, HasSubstr(" 127.0.0.1 "))));
}

TEST_F(WebRtcConnection, ReportsARemovedTrack) {
  const Peer caller(*engine), callee(*engine);
  const auto sender = caller.connection->addTrack(engine->createMicrophoneTrack("microphone", {}), {"stream"});
  // The descriptions alone announce and remove receivers, so no candidates are exchanged here.
  negotiate(caller, callee);
  caller.connection->removeTrack(sender);
  negotiate(caller, callee);

  // The recorder of added receivers forgets nothing, so receiverOf still finds the one that has
  // been removed.
  EXPECT_THAT(callee.removedReceivers.all(), ElementsAre(callee.receiverOf(MediaStreamTrackKind::Audio).receiver));
}

TEST_F(WebRtcConnection, TwoChannelsMayAskForOneIdUnlessTheyAreNegotiated) {
  const Peer caller(*engine), callee(*engine);
  // Without the negotiated flag the id is only a wish, and both creations succeed. With it the id
  // is binding, so the second claim to 8 is refused.
  const auto first = caller.connection->createDataChannel("first", {.id = 1});
  const auto second = caller.connection->createDataChannel("second", {.id = 1});
  ASSERT_TRUE(first && second);
  const auto negotiated = caller.connection->createDataChannel("third", {.id = 8, .negotiated = true});
  EXPECT_TRUE(negotiated);
  EXPECT_FALSE(caller.connection->createDataChannel("fourth", {.id = 8, .negotiated = true}));
  EXPECT_FALSE(first->send("too early"));

  ASSERT_TRUE(connect(caller, callee));
  // The length is given because the text starts with a zero byte. Neither that byte nor 0xFF,
  // which UTF-8 never contains, may be lost on the way.
  const std::string binary("\0\xFF", 2);
  for (const auto& channel : {first, second}) {
    ASSERT_TRUE(eventually([&] { return channel->state() == DataChannelState::Open; }));
    EXPECT_TRUE(channel->send(channel->label() + binary));
  }
  ASSERT_TRUE(eventually([&] { return callee.messages.size() == 2; }));
  // Unordered, because two channels promise no order between them.
  EXPECT_THAT(callee.messages.all(), testing::UnorderedElementsAre("first" + binary, "second" + binary));
}

TEST_F(WebRtcConnection, ReportsConnectedOnBothSidesAfterEveryRestart) {
  const Call call(*engine);
  // connect compares with the number of Connected reports before it began, so the earlier
  // connection does not satisfy it. The second restart is offered by the other side.
  ASSERT_TRUE(connect(call.caller, call.callee, {.iceRestart = true}));
  ASSERT_TRUE(connect(call.callee, call.caller, {.iceRestart = true}));

  // Frames from before the restarts must not count.
  call.frames.clear();
  EXPECT_TRUE(eventually([&] { return call.frames.size() > 5; }));
}

TEST(IceReporter, ReportsOneConnectedForEachConnection) {
  using enum IceConnectionState;
  const Recorder<IceConnectionState> reported;
  binding::IceReporter reporter(reported);
  // Plays one negotiation and the states that follow, and returns only what was reported in that
  // round. The reporter itself lives on, so each expectation below depends on the ones before it.
  const auto after = [&](std::string userName, std::vector<IceConnectionState> states) {
    reported.clear();
    reporter.negotiated(std::move(userName));
    for (const auto state : states) reporter.stateChanged(state);
    return reported.all();
  };

  // Completed without a Connected before it: the missing report is put in between.
  EXPECT_THAT(after("a", {Checking, Completed}), ElementsAre(Checking, Connected, Completed));
  EXPECT_THAT(after("a", {}), IsEmpty()) << "a negotiation without a restart";
  EXPECT_THAT(after("b", {Connected, Completed}), ElementsAre(Connected, Completed)) << "a restart on a live path";
  // No new user name, but the path was lost in between, so Completed is again preceded by a
  // Connected.
  EXPECT_THAT(after("b", {Disconnected, Completed, Failed}), ElementsAre(Disconnected, Connected, Completed, Failed));
  EXPECT_THAT(after("c", {Checking, Connected}), ElementsAre(Checking, Connected)) << "a restart on a dead path";
}

TEST_F(WebRtcConnection, AsksATurnServerWithoutCredentialsAsAStunServer) {
  const LoopbackSocket server(SOCK_DGRAM);
  ASSERT_TRUE(server.bindTo(0));
  const auto address = "127.0.0.1:" + std::to_string(server.port());
  const Peer peer(*engine, {.iceServers = {{.urls = {"turn:" + address + "?transport=udp"}, .userName = ""},
                                           {.urls = {"turns:" + address}}}});
  // A Failure is empty on success. Setting the local description starts the gathering that
  // contacts the servers.
  ASSERT_FALSE(peer.setLocal(peer.offer({.offerToReceiveAudio = true})));

  std::string request;
  ASSERT_TRUE(eventually([&] { return !(request = server.receiveNow()).empty(); }));
  // The first two bytes are the STUN message type. A TURN allocation would start with 00 03
  // instead.
  EXPECT_EQ(request.substr(0, 2), std::string("\x00\x01", 2)) << "a binding request";
}

TEST_F(WebRtcConnection, RefusesBadInputAndGoesOn) {
  EXPECT_FALSE(engine->createPeerConnection({.iceServers = {{.urls = {"http://nonsense"}}}}, {}, {}));

  const Peer caller(*engine), callee(*engine);
  const auto microphone = engine->createMicrophoneTrack("microphone", {});
  const auto sender = caller.connection->addTrack(microphone, {});
  // A track of another engine, which this engine's connections must refuse.
  const auto foreign = createWebRtcEngine(smallDevices())->createMicrophoneTrack("foreign", {});
  EXPECT_FALSE(caller.connection->addTrack(microphone, {})) << "the same track twice";
  EXPECT_FALSE(caller.connection->addTrack(nullptr, {}));
  EXPECT_FALSE(caller.connection->addTrack(foreign, {}));
  EXPECT_FALSE(sender->setTrack(foreign));
  EXPECT_FALSE(sender->setTrack(engine->createVideoTrack("video", engine->createVideoSource())));

  const std::string line = "candidate:1 1 udp 2122260223 127.0.0.1 9 typ host";
  // Failure converts to true when there is an error, so from here on EXPECT_TRUE means refused.
  EXPECT_TRUE(callee.add({line, 0, "0"})) << "before the description";
  EXPECT_TRUE(callee.setRemote({SessionDescriptionType::Offer, "nonsense"}));
  EXPECT_TRUE(callee.setRemote({SessionDescriptionType::Answer, caller.offer().sdp})) << "without an offer";
  EXPECT_THROW(callee.answer(), std::runtime_error);

  // None of the refusals above may have damaged either connection.
  ASSERT_TRUE(connect(caller, callee));
  // Unreadable text, an empty candidate, an index beyond the sections, a negative one, and a good
  // index with an unknown name.
  const std::vector<IceCandidate> bad{{"nonsense", 0, "0"}, {"", 0, ""}, {line, 7, ""}, {line, -1, ""}, {line, 0, "x"}};
  for (const auto& candidate : bad) EXPECT_TRUE(callee.add(candidate)) << candidate.sdp << candidate.sdpMLineIndex;
}

TEST_F(WebRtcConnection, ClosingEndsEveryCompletionOnce) {
  for (const bool dropped : {false, true}) {
    Peer peer(*engine);
    const Recorder<int> ended;
    // Each round starts two operations, numbered 0 and 1, 2 and 3, up to 8 and 9. Statistics are
    // asked for as Current for 0, 4 and 8 and as Recent for 2 and 6.
    for (int number = 0; number < 10; number += 2) {
      peer.connection->createOffer({.offerToReceiveVideo = true}, [=](auto) { ended(number); });
      const auto age = number % 4 == 0 ? StatsAge::Current : StatsAge::Recent;
      peer.connection->getStats(age, [=](auto) { ended(number + 1); });
    }
    dropped ? peer.connection.reset() : peer.connection->close();
    // Waits for at least ten, so that a completion that ran twice shows up in the exact comparison
    // below.
    ASSERT_TRUE(eventually([&] { return ended.size() >= 10; }));

    // After reset there is no connection left to call.
    if (!dropped) {
      EXPECT_THROW(peer.offer(), std::runtime_error);
      EXPECT_FALSE(peer.connection->createDataChannel("late", {}));
      EXPECT_EQ(peer.iceStates.last(), IceConnectionState::Closed);
    }
    EXPECT_THAT(ended.all(), testing::UnorderedElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9));
  }
}

TEST(WebRtcLifetime, EverythingMayBeDroppedInsideACallback) {
  using Hook = std::function<platform::Attachment(Call&, std::function<void()> drop)>;
  const std::vector<Hook> hooks{
      [](Call& call, auto drop) { return call.callee.video()->addSink([=](auto&) { drop(); }); },
      [](Call& call, auto drop) { return call.callee.audio()->addSink([=](auto&) { drop(); }); },
      [](Call& call, auto drop) { return call.camera.capturer->addSink([=](auto&) { drop(); }); },
      [](Call& call, auto drop) {
        call.caller.connection->getStats(StatsAge::Current, [=](auto) { drop(); });
        return nullptr;
      },
  };

  const Resources before;
  for (const auto& hook : hooks) {
    // The pointer to the engine is gone after this statement, so the call must live on what its
    // own objects hold.
    auto call = std::make_shared<Call>(*createWebRtcEngine(smallDevices()));
    std::promise<std::shared_ptr<Call>> handOver;
    const auto last = std::make_shared<std::future<std::shared_ptr<Call>>>(handOver.get_future());
    // The callback can fire before the call is handed over, and then get waits for it. The result
    // is a temporary holding the last reference, so the Call is destroyed right here, inside the
    // callback. After that valid is false and later callbacks do nothing.
    call->watching = hook(*call, [last] {
      if (last->valid()) last->get();
    });
    handOver.set_value(std::move(call));
    ASSERT_TRUE(eventually([&] { return before.areBack(); }));
  }
}

TEST_F(WebRtcConnection, AClosedConnectionKeepsNoThreadOrDescriptor) {
  // The fixture's engine exists already, so its threads at this point belong to the count.
  const Resources before;
  const Call call(*engine);
  const auto receiver = call.callee.receiverOf(MediaStreamTrackKind::Video).receiver;
  call.camera.capturer->stop();
  call.caller.connection->close();
  call.callee.connection->close();

  EXPECT_TRUE(eventually([&] { return before.areBack(); }));
  // The closed objects are still held and must answer, with a refusal and an empty list.
  EXPECT_FALSE(call.channel->send("late"));
  EXPECT_THAT(receiver->parameters().codecs, IsEmpty());
}

TEST(WebRtcLifetime, TheProgramMayEndInTheMiddleOfACall) {
  // This style runs the test program anew for the child, instead of continuing a fork of a process
  // that may have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto exitDuringCall = [] {
    installWebRtc(smallDevices());
    const Call call(*platformSettings().mediaEngine);
    // exit does not unwind the stack, so the call is still running while static objects are
    // destroyed. The code carries failed expectations from the child to the parent.
    std::exit(testing::Test::HasFailure() ? 1 : 0);
  };
  EXPECT_EXIT(exitDuringCall(), testing::ExitedWithCode(0), "^$");
}

}  // namespace
}  // namespace halvane::test
