/*
 * Checks how connections choose TURN servers, batch their candidates and recover from lost paths,
 * on a scripted engine and a clock that moves only when told. A test starts a link, feeds
 * candidates and ICE states to the newest peer connection, advances the clock to either side of a
 * deadline, and reads the events that came out. Reading events with `take` also clears them, so
 * each expectation covers just the time since the one before. Links that make offers retry by
 * themselves, while down-streams can only ask for a new offer and must be started again.
 */
#include "logging/client_log.h"
#include "tests/meetingsclient/webrtcconnection/scripted_session.h"
#include "tests/support/captured_logs.h"

namespace halvane::test {
namespace {

using enum IceConnectionState;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

class Recovery : public ScriptedSession {
 protected:
  // Looks at the newest peer connection, so after a rebuild it shows the server now being tried.
  // `offers` likewise counts for that peer alone.
  Texts turnUrls() const { return peer()->configuration().iceServers.at(0).urls; }
  std::size_t offers() const { return peer()->log().offers.size(); }

  // The lambda's copy of the recorder shares its records with `batches`, so the test sees what the
  // manager sends.
  CandidateSender sender() const {
    return [batches = batches](Texts lines, bool, Category) { batches(std::move(lines)); };
  }

  Recorder<Texts> batches;
};

TEST_F(Recovery, AnOffererTriesEachTurnServerUntilOneYieldsACandidate) {
  for (const auto link : {Link::AudioUp, Link::Data}) {
    const auto followed = start(link);
    EXPECT_EQ(peer()->configuration().bundlePolicy, BundlePolicy::MaxCompat);
    EXPECT_THAT(peer()->configuration().iceServers,
                ElementsAre(IceServer{{"turn:a", "turns:a"}, "user", "turn-secret"}));
    gather(kHostCandidate);
    EXPECT_THAT(followed.take(), ElementsAre("OFFER"));

    // Each server gets 10 s: at 9,999 ms the peer is still open, and one more millisecond replaces
    // it. After turn:c the turn wraps round to turn:a. The data channel starts at turn:a again
    // although the audio link stopped at turn:b, so each connection keeps its own place.
    for (const auto* url : {"turn:b", "turn:c", "turn:a", "turn:b"}) {
      const auto before = peer();
      clock.advance(9'999ms);
      ASSERT_FALSE(before->closed());
      clock.advance(1ms);
      EXPECT_TRUE(before->closed());
      EXPECT_EQ(turnUrls().front(), url);
      // In capitals, the candidate types are not recognised: the offer goes out, but the trial
      // runs on and the next pass still moves to another server.
      gather({"candidate:1 typ SRFLX RELAY"});
      EXPECT_THAT(followed.take(), ElementsAre("OFFER retry"));
    }

    gather(kRelayCandidate);
    setIceState(Connected);
    const auto chosen = peer();
    clock.advance(60s);
    EXPECT_FALSE(chosen->closed());
    EXPECT_THAT(followed.take(), ElementsAre("CONNECTED"));
  }
}

TEST_F(Recovery, ADownStreamAsksForAnOfferOnTheNextTurnServerUntilOneComes) {
  const auto first = start(Link::VideoDown);
  gather(kHostCandidate);
  // Three periods of 10 s give three requests, and the stream stays open meanwhile. Only the next
  // start moves the server on, and by one place: it uses turn:b, not the third server after
  // turn:a.
  clock.advance(30s);
  EXPECT_THAT(first.take(), ElementsAre("ANSWER", "RECONNECTION", "RECONNECTION", "RECONNECTION"));
  EXPECT_THAT(first.end.all(), IsEmpty());

  const auto second = start(Link::VideoDown);
  EXPECT_THAT(first.end.all(), ElementsAre("ended"));
  EXPECT_THAT(turnUrls(), ElementsAre("turn:b"));
  gather(kReflexiveCandidate);
  EXPECT_EQ(on([&] { return media->setVideoRemoteIceCandidates(sender()); }).subCategory, Category::UNDEFINED);
  EXPECT_THAT(peer()->log().remoteCandidates, ElementsAre(kRelayCandidate));
  setIceState(Connected);
  clock.advance(60s);
  EXPECT_THAT(second.take(), ElementsAre("ANSWER retry", "CONNECTED"));
}

TEST_F(Recovery, TurnDetailsMayBeMissingEmptyOrShorterThanBefore) {
  start(Link::Data);
  // Two periods of 10 s bring the data channel to turn:c, the third entry. The list of two set at
  // the end has no third entry, and the start must then fall back to turn:x.
  clock.advance(20s);
  on([&] { media->dataChannelConnection->dispose(Category::UNDEFINED); });

  // The empty list has to come last, because the code after the loop reaches through the optional
  // to fill in its servers.
  for (const auto& details : {std::optional<TurnDetails>(), std::optional(TurnDetails{"user", "secret", {}})}) {
    on([&] { media->turnDetails = details; });
    EXPECT_THAT(start(Link::Data).end.all(), ElementsAre("Turn server details not available."));
  }
  on([&] { media->turnDetails->turnServers = {{"turn:x"}, {"turn:y"}}; });
  start(Link::Data);
  EXPECT_THAT(turnUrls(), ElementsAre("turn:x"));
}

TEST_F(Recovery, CandidatesLeaveWithTheOfferThenWithTheAnswerThenInBatches) {
  const auto followed = start(Link::AudioUp);
  for (const auto* line : {"first srflx", "a", "b"}) gather({line});
  ASSERT_EQ(followed.events.size(), 1u);
  EXPECT_EQ(followed.events.last()->iceCandidate->sdp, "first srflx");
  EXPECT_EQ(followed.events.last()->sdp, peer()->log().localDescriptions.at(0).sdp);

  // With no automation the remote description stays pending until `succeed`, which shows that the
  // server's candidates are held back until the answer is applied. "a" and "b" came after the
  // offer had left, so they are returned to the caller here.
  peer()->setScript({.automation = Automation::None});
  EXPECT_EQ(on([&] { return media->setAudioAnswerSDP("answer", {kRelayCandidate}, sender()); }),
            (SetAnswerData{{"a", "b"}, false, Category::JOIN_MEETING}));
  EXPECT_THAT(peer()->log().remoteCandidates, IsEmpty()) << "The answer is not applied yet";
  peer()->succeed(Operation::SetRemoteDescription);
  settle();
  EXPECT_THAT(peer()->log().remoteCandidates, ElementsAre(kRelayCandidate));

  // The first waiting candidate opens a window of one second. "c" at 0 ms and "d" at 300 ms leave
  // together at 1,000 ms; "e" comes at 1,200 ms and leaves at 2,200 ms. A fixed one-second beat
  // would have sent it at 2,000 ms.
  gather({"c"});
  clock.advance(300ms);
  gather({"d"});
  clock.advance(699ms);
  EXPECT_THAT(batches.all(), IsEmpty());
  clock.advance(201ms);
  gather({"e"});
  clock.advance(999ms);
  EXPECT_THAT(batches.all(), ElementsAre(Texts{"c", "d"}));
  clock.advance(1ms);
  EXPECT_THAT(batches.all(), ElementsAre(Texts{"c", "d"}, Texts{"e"}));
}

TEST_F(Recovery, ABatchFromBeforeARestartLeavesTheNewCandidatesForTheNewAnswer) {
  connect(Link::AudioUp);
  on([&] { media->setAudioAnswerSDP("answer", {}, sender()); });
  // "old" starts a batch that the restart overtakes. When its second is up, nothing is sent: "old"
  // is dropped, "first" belongs to the new offer, and "new" waits for the new answer.
  gather({"old"});
  setIceState(Failed);
  gather({"first"});
  gather({"new"});
  clock.advance(1s);
  EXPECT_THAT(batches.all(), IsEmpty());
  EXPECT_EQ(on([&] { return media->setAudioAnswerSDP("answer", {}, sender()); }),
            (SetAnswerData{{"new"}, true, Category::RECONNECT}));
}

TEST_F(Recovery, EachKindGivesALostPathItsOwnGrace) {
  // Gives the time until FAILED: 0 ms if it comes at once, 2 s if it comes at the deadline, and
  // the maximum if it doesn't come. New connections are created for each case, so no timer or
  // state carries over.
  const auto failsAfter = [&](Link link, IceConnectionState state, bool comesBack) -> Duration {
    on([&] { media->createConnections(nullptr, tolmConnected); });
    const auto followed = connect(link);
    setIceState(state);
    const auto hasFailed = [&] { return std::ranges::count(followed.take(), "FAILED") > 0; };
    if (hasFailed()) return 0ms;
    clock.advance(1'999ms);
    EXPECT_FALSE(hasFailed());
    if (comesBack) setIceState(Connected);
    clock.advance(1ms);
    return hasFailed() ? 2s : Duration::max();
  };

  for (const auto link : {Link::VideoUp, Link::AudioDown, Link::Data}) {
    SCOPED_TRACE(nameOf(link));
    EXPECT_EQ(failsAfter(link, Disconnected, false), 2s);
    EXPECT_EQ(failsAfter(link, Disconnected, true), Duration::max());
    // `Failed` ends the video up-stream at once. The others wait 2 s, and a return to `Connected`
    // at 1,999 ms doesn't save them, though it does after `Disconnected`.
    EXPECT_EQ(failsAfter(link, Failed, true), link == Link::VideoUp ? 0s : 2s);
  }
}

TEST_F(Recovery, AnUpStreamRestartsIceUntilItIsConnected) {
  const auto followed = connect(Link::AudioUp);
  startEventLog();
  // While offline no restart is offered, so the count stays at the one offer from `connect`.
  isOnline = false;
  setIceState(Failed);
  clock.advance(9s);
  EXPECT_EQ(offers(), 1u);

  // The timer of the TURN trial finds the path lost and starts the loop again. A refused offer costs one pass.
  isOnline = true;
  peer()->setScript({.automation = Automation::Completes, .failures = {{Operation::CreateOffer, "no"}}});
  clock.advance(1s);
  EXPECT_EQ(offers(), 2u);
  peer()->setScript({.automation = Automation::Completes});
  // Passes of the loop are 5 s apart, so the one after the refused offer makes the third.
  clock.advance(5s);
  EXPECT_EQ(offers(), 3u);
  EXPECT_EQ(peer()->log().offers.back(), OfferAnswerOptions{.iceRestart = true});
  gather(kHostCandidate);

  on([&] { media->onSendReconnectionSuccess(MediaConnectionMode::AUDIO, true); });
  // Once the other side has confirmed the reconnection, the loop holds off for 15 s. The fourth
  // and fifth offers both fall in the last 5,001 ms, which fits one at 15 s and one at 20 s.
  clock.advance(14'999ms);
  EXPECT_EQ(offers(), 3u);
  clock.advance(5'001ms);
  EXPECT_EQ(offers(), 5u);

  setIceState(Connected);
  clock.advance(60s);
  EXPECT_EQ(offers(), 5u);
  // An ICE restart reuses the peer connection, unlike the change of TURN server, which replaces
  // it.
  EXPECT_EQ(engine->connections().size(), 1u);
  EXPECT_THAT(followed.take(), ElementsAre("FAILED", "OFFER reconnection", "CONNECTED reconnection"));
  EXPECT_THAT(eventLog(Phase::COMPLETED), ElementsAre("RECONNECT AUDIO_UPSTREAM"));
  EXPECT_THAT(eventLog(Phase::INTERMEDIATE),
              testing::IsSupersetOf({"RECONNECT AUDIO_UPSTREAM ICE_FAILED", "RECONNECT AUDIO_UPSTREAM OFFER",
                                     "RECONNECT AUDIO_UPSTREAM ICECANDIDATE", "RECONNECT AUDIO_UPSTREAM CONNECTED"}));
}

TEST_F(Recovery, ADownStreamAsksForNewOffersAndKeepsTheSpeakerOff) {
  const auto first = connect(Link::AudioDown);
  const auto old = peer();
  const auto heard = old->addReceiver(MediaStreamTrackKind::Audio, "s", "t")->track();
  clock.advance(10s);
  EXPECT_TRUE(heard->enabled());
  on([&] { media->updateOutputSpeakerStatus(false); });
  EXPECT_FALSE(heard->enabled());

  setIceState(Failed);
  // FAILED comes after the 2 s of grace; the two requests fit one at 2 s and the next 5 s later.
  clock.advance(7s);
  EXPECT_TRUE(old->closed());
  EXPECT_THAT(first.take(), ElementsAre("FAILED", "RECONNECTION", "RECONNECTION"));

  on([&] { media->onSendReconnectionSuccess(MediaConnectionMode::AUDIO, false); });
  const auto second = start(Link::AudioDown);
  // This track is added after the speaker was switched off on the old peer, so it stays disabled
  // only if the manager remembers the setting.
  const auto heardAgain = peer()->addReceiver(MediaStreamTrackKind::Audio, "s", "t")->track();
  gather(kHostCandidate);
  clock.advance(14'999ms);
  setIceState(Connected);
  clock.advance(60s);
  EXPECT_THAT(second.take(), ElementsAre("ANSWER reconnection", "CONNECTED reconnection"));
  EXPECT_FALSE(heardAgain->enabled());
}

TEST_F(Recovery, TheDataChannelRebuildsItselfAndIgnoresItsOldPeerConnection) {
  const auto followed = connect(Link::Data);
  const auto old = peer();
  clock.advance(10s);
  startEventLog();
  setIceState(Disconnected);
  clock.advance(2s);
  ASSERT_NE(peer(), old);
  EXPECT_TRUE(old->closed());
  EXPECT_EQ(peer()->log().channels.size(), 2u);

  // Late events of the replaced peer must not reach the stream: the candidate would otherwise
  // cause an offer, and `Connected` would end the recovery.
  old->gather(kRelayCandidate);
  old->setIceState(Connected);
  old->setIceState(Closed);
  settle();
  EXPECT_THAT(followed.take(), ElementsAre("FAILED"));
  gather(kHostCandidate);
  EXPECT_THAT(followed.take(), ElementsAre("OFFER reconnection"));
  EXPECT_THAT(eventLog(Phase::INTERMEDIATE), Contains("RECONNECT DATACHANNEL_UPSTREAM ICE_CLOSED"));

  // The next pass, 5 s later, can't create a peer, and the stream then ends with the failure
  // instead of trying on.
  engine->refuseConnections(true);
  clock.advance(5s);
  EXPECT_THAT(followed.end.all(), ElementsAre("Failed to create peer connection"));
}

TEST_F(Recovery, NoTimerBringsADisposedConnectionBack) {
  for (const auto link : {Link::ScreenUp, Link::ScreenDown}) {
    const auto followed = start(link);
    gather(kHostCandidate);
    // Both setters are called for either link, so one of them meets a connection that isn't
    // running. The candidate and the lost path that follow can each start a timer, and none may be
    // left after disposal.
    on([&] {
      media->setScreenShareAnswerSDP("answer", {}, sender());
      media->setScreenShareRemoteIceCandidates(sender());
    });
    gather(kHostCandidate);
    setIceState(Disconnected);
    on([&] {
      media->disposeScreenShareUpStreamConnection(Category::STOP_SCREEN_SHARE, true);
      media->disposeScreenShareDownstreamConnection();
    });
    EXPECT_TRUE(peer()->closed());
    EXPECT_THAT(followed.end.all(), ElementsAre("ended"));
    EXPECT_EQ(clock.pendingTimers(), 0u);
  }
}

TEST_F(Recovery, AShareStoppedWhileReconnectingLeavesTheNextAPlainOffer) {
  connect(Link::ScreenUp);
  setIceState(Failed);
  on([&] { media->disposeScreenShareUpStreamConnection(Category::STOP_SCREEN_SHARE, false); });
  EXPECT_FALSE(on([&] { return media->getScreenShareStatus(); }));

  // The reconnecting state must end with the share, or this offer would carry the `reconnection`
  // flag.
  const auto next = start(Link::ScreenUp);
  gather(kHostCandidate);
  EXPECT_THAT(next.take(), ElementsAre("OFFER"));
}

TEST_F(Recovery, ARefusedOfferOfTheServerIsLoggedAndNotAnswered) {
  const CapturedLogs logs;
  engine->setScript({.failures = {{Operation::SetRemoteDescription, "bad"}}});
  EXPECT_THAT(start(Link::VideoDown).take(), IsEmpty());
  EXPECT_THAT(peer()->log().answers, IsEmpty());
  EXPECT_THAT(logs.tagged("DownStreamConnection"), Contains("setOfferSDP mediaConnectionMode=VIDEO onSetFailure=bad"));
}

TEST_F(Recovery, LogLinesHoldNoDescriptionCandidateOrCredential) {
  const CapturedLogs logs;
  for (const auto link : entries<Link>) {
    const auto followed = start(link);
    gather(kReflexiveCandidate);
    // Logs the event itself, so its text form has to leave out the description and the candidate
    // too.
    Log::e(textOf(followed.events.last()));
    setIceState(Connected);
    setIceState(Failed);
  }
  clock.advance(3s);
  // Finding these lines also proves that logs were captured; otherwise the search for secrets
  // below would pass on an empty log.
  EXPECT_TRUE(
      logs.contains("createConnectionWithRetry mediaConnectionMode=AUDIO, servers=[turn:a, turns:a] "
                    "retryMechanismInProgress=false, retryMechanismSuccess=false, tolmConnected=true"));
  EXPECT_TRUE(
      logs.contains("onIceCandidate iceCandidates=0, sendIceCandidates=null, iceCandidate=true, "
                    "isSrFlx=true, isRelay=false, isReachabilityTest=false"));
  for (const auto* secret : {"v=0", "candidate:", "turn-secret"}) EXPECT_FALSE(logs.contains(secret)) << secret;
}

}  // namespace
}  // namespace halvane::test
