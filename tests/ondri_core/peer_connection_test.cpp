/*
 * Drives a peer connection against a scripted engine: set-up and disposal, refusals, pending
 * operations, the life of tracks, and the text forms of its records. The engine's last connection
 * is the native side, on which a test completes or fails operations and raises events. Started
 * keeps an operation running while the test goes on, and settle lets queued work reach the engine
 * or the observers before anything is checked.
 */
#include "ondri_core/connection/peer_connection.h"

#include "ondri_core/connection/media_devices.h"
#include "ondri_core/connection/record_fields.h"
#include "ondri_core/connection/turn_server.h"
#include "ondri_core/connection/web_rtc.h"
#include "tests/ondri_core/scripted_adapter.h"
#include "tests/support/started.h"

namespace halvane::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StrEq;
using testing::ThrowsMessage;
using enum MediaStreamTrackState::Kind;

class PeerConnections : public ScriptedAdapter {
 protected:
  // Both outcomes go to one recorder, so their order can be checked as well: "success" for one,
  // the engine's message for the other.
  SdpObserverCallbacks observer() const {
    return {.onSetFailure = heard, .onSetSuccess = [this] { heard("success"); }};
  }

  const Recorder<std::string> heard;
};

TEST_F(PeerConnections, TheEngineIsSetUpOncePerPeriodOfUse) {
  const PeerConnection first({});
  const PeerConnection second({});
  // Two connections share one TLS initialization, and the second disposal finds nothing left to
  // clean up.
  WebRtc::dispose();
  WebRtc::dispose();
  EXPECT_EQ(engine->log().tlsInitializations, 1);
  EXPECT_EQ(engine->log().tlsCleanUps, 1);

  // Asking for the factory after disposal starts a new period of use, hence the second
  // initialization.
  EXPECT_EQ(WebRtc::peerConnectionFactory(), engine);
  EXPECT_EQ(engine->log().tlsInitializations, 2);
  engine->reportDeviceError("no microphone");
  settle();
  EXPECT_TRUE(logs.contains("no microphone"));
}

TEST_F(PeerConnections, RefusalsAreClearErrors) {
  engine->setScript({.refusesTracks = true, .refusesChannels = true});
  PeerConnection connection({});
  const auto track = MediaDevices::getUserMedia({.audio = true}).tracks.at(0);
  // The two refusals differ in form: adding a track throws, while a refused channel is a null
  // pointer.
  EXPECT_THAT([&] { connection.addTrack(track); }, ThrowsMessage<std::exception>(StrEq("Failed to add track")));
  EXPECT_EQ(connection.createDataChannel("data"), nullptr);

  const auto connect = [] { const PeerConnection refused({}); };
  engine->refuseConnections(true);
  EXPECT_THAT(connect, ThrowsMessage<std::exception>(StrEq("Failed to create peer connection")));
  configurePlatform([](PlatformSettings& settings) { settings.mediaEngine = nullptr; });
  EXPECT_THAT(connect, ThrowsMessage<std::exception>(testing::HasSubstr("installWebRtc")));
}

TEST_F(PeerConnections, TheObserverHearsTheOutcomeOnceItIsKnown) {
  engine->setScript({.automation = Automation::None});
  PeerConnection connection({});
  Started accepted(connection.setRemoteDescription(observer(), {}));
  // Settling after each start fixes the order in which the engine gets the two operations, so the
  // success below belongs to the first and the failure to the second.
  settle();
  Started rejected(connection.setRemoteDescription(observer(), {}));
  settle();
  EXPECT_THAT(heard.all(), IsEmpty());

  engine->lastConnection()->succeed(Operation::SetRemoteDescription);
  accepted.get();
  engine->lastConnection()->fail(Operation::SetRemoteDescription, "unreadable");
  // The awaiting caller learns only that the operation was cancelled; the engine's reason goes to
  // the observer.
  EXPECT_THROW(rejected.get(), Cancelled);
  EXPECT_THAT(heard.all(), ElementsAre("success", "unreadable"));
}

TEST_F(PeerConnections, DroppingEndsWhatIsPending) {
  engine->setScript({.automation = Automation::None});
  // The optional lets the test destroy the connection while its operations are still pending.
  std::optional<PeerConnection> connection(std::in_place, RtcConfiguration{});
  Started offer(connection->createOffer({.iceRestart = true}));
  Started stats(connection->getStats());
  // Awaited for the first time after the connection is gone, and it must end in Cancelled like the
  // offer that was already running. Pending statistics end without a value instead of an
  // exception.
  auto late = connection->setLocalDescription({});
  settle();
  connection.reset();

  EXPECT_THROW(offer.get(), Cancelled);
  EXPECT_EQ(stats.get(), std::nullopt);
  EXPECT_THROW(blockOn(std::move(late)), Cancelled);
  EXPECT_THAT(engine->lastConnection()->log().offers, ElementsAre(OfferAnswerOptions{.iceRestart = true}));
}

TEST_F(PeerConnections, RemoteTracksEndWithTheirReceiverOrTheConnection) {
  PeerConnection connection({});
  const auto native = engine->lastConnection();
  const auto local = MediaDevices::getUserMedia({.trackId = "mine", .audio = true});
  connection.addTrack(local.tracks.at(0), {local});
  EXPECT_THAT(native->log().senders.at(0)->streamIds(), ElementsAre(local.id));
  // This receiver arrives before the callbacks are set, so no event reports it; its track is found
  // later through the streams of the audio event.
  const auto early = native->addReceiver(MediaStreamTrackKind::Video, "s0", "video");

  const Recorder<TrackEvent> added;
  connection.setCallbacks(
      {.onRemoveTrack = [&](auto gone) { heard(toString(gone->track()->currentState())); }, .onTrack = added});
  const auto audio = std::make_shared<ScriptedReceiver>(MediaStreamTrackKind::Audio, "audio");
  // The engine lists the video under s0 and the audio under s1, yet the first stream of the event
  // is expected to hold both and the second to give the video too. The last argument is the id of
  // the local track, which leads back to the sender's track.
  native->events().onReceiverAdded({audio, {{"s0", {early->track()}}, {"s1", {audio->track()}}}, "mine"});

  const auto event = added.all().at(0);
  const auto video = event.streams.at(1).getTrackById("video");
  EXPECT_THAT(event.streams[0].tracks, ElementsAre(event.track, video));
  EXPECT_EQ(event.transceiver.receiver()->track(), event.track);
  EXPECT_EQ(event.transceiver.senderTrack, local.tracks[0]);

  native->removeReceiver(early);
  // The callback still sees the track live, and it is ended once the removal is through. The audio
  // track, whose receiver stays, is untouched.
  EXPECT_THAT(heard.all(), ElementsAre("Live(muted=false)"));
  EXPECT_EQ(video->currentState().kind, Ended);
  EXPECT_EQ(event.track->currentState().kind, Live);

  // Closing ends the remote track that is left, but not the local one, which the connection did
  // not create.
  connection.close();
  EXPECT_EQ(event.track->currentState().kind, Ended);
  EXPECT_EQ(local.tracks[0]->currentState().kind, Live);
}

TEST(MediaTextForms, HoldNoSecret) {
  // The server's form tells only whether a name and a credential are present, not what they are.
  // The loop puts a marker into the sensitive fields of the other records and expects it nowhere
  // in the text.
  EXPECT_EQ(textOf(TurnServer{"user", "secret", {"turn:a", "turn:b"}}),
            "userName = true; credential = true; servers = [turn:a, turn:b]");
  for (const auto& text : {textOf(IceServer{{"turn:a"}, "secret", "secret"}),
                           textOf(SessionDescription{.sdp = "a=ice-pwd:secret"}), textOf(IceCandidate{"secret"})}) {
    EXPECT_THAT(text, testing::Not(testing::HasSubstr("secret")));
  }
  EXPECT_EQ(textOf(RtcStats{1, "inbound-rtp", "i", {{"jitter", 0.5}, {"ssrc", std::uint64_t{4'000'000'000}}}}),
            "RtcStats(timestampUs=1, type=inbound-rtp, id=i, members={jitter=0.5, ssrc=4000000000})");
}

}  // namespace
}  // namespace halvane::test
