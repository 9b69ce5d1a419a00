/*
 * Tests media that has to run through a TURN server. Two peers of one engine, held to relayed
 * candidates, connect over UDP, TCP and TLS, lose the server and recover with an ICE restart. A
 * second test counts gathered candidates to see which server certificates are accepted. The peers
 * come from one fixture helper, which takes the server and the trusted certificates.
 */
#include <gmock/gmock.h>

#include "tests/webrtc/coturn.h"
#include "tests/webrtc/peer.h"

namespace halvane::test {
namespace {

using testing::Each;
using testing::Field;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

class WebRtcRelay : public testing::Test {
 protected:
  // With relayOnly set a candidate needs a server that can be used, so the tests below read an
  // empty list as a refusal.
  Peer relayed(IceServer server, std::vector<std::string> trusted = {}) const {
    return Peer(*engine, {.iceServers = {std::move(server)}},
                {.loopbackOnly = true, .relayOnly = true, .trustedCertificates = std::move(trusted)});
  }

  std::shared_ptr<platform::MediaEngine> engine = createWebRtcEngine(smallDevices());
};

class WebRtcRelayTransport : public WebRtcRelay, public testing::WithParamInterface<TurnTransport> {};

TEST_P(WebRtcRelayTransport, CarriesVideoAndRecoversFromACrashOfTheServer) {
  Coturn turn;
  const auto caller = relayed(turn.iceServer(GetParam()), {turn.certificatePem()});
  // The first entry is no certificate; the TLS run needs the readable one after it to count all
  // the same.
  const auto callee = relayed(turn.iceServer(GetParam()), {"not a certificate", turn.certificatePem()});
  const Filming camera(*engine);
  caller.connection->addTrack(camera.track, {"stream"});

  ASSERT_TRUE(connect(caller, callee));
  const Recorder<VideoFrame> frames;
  const auto watching = callee.video()->addSink(frames);
  EXPECT_TRUE(eventually([&] { return frames.size() > 5; }));

  turn.stop();
  turn.start();
  // The relay allocations ended with the server, so both sides have to gather new candidates.
  ASSERT_TRUE(connect(caller, callee, {.iceRestart = true}));
  // Frames from before the crash must not satisfy the next wait.
  frames.clear();
  EXPECT_TRUE(eventually([&] { return frames.size() > 5; }));
  // The recorder is not cleared in between, so this covers the candidates of both connections.
  EXPECT_THAT(caller.candidates.all(), Each(Field(&IceCandidate::sdp, HasSubstr("typ relay"))));
}

// Looked up by the index of the run, so the order must match the values below.
constexpr std::array kTransportNames{"Udp", "Tcp", "Tls"};

INSTANTIATE_TEST_SUITE_P(, WebRtcRelayTransport,
                         testing::Values(TurnTransport::Udp, TurnTransport::Tcp, TurnTransport::Tls),
                         [](const auto& run) { return kTransportNames.at(run.index); });

TEST_F(WebRtcRelay, RefusesAServerThatItCannotVerify) {
  const Coturn turn;
  const Coturn misnamed("elsewhere.example.test");
  auto server = turn.iceServer(TurnTransport::Tls);

  EXPECT_THAT(relayed(server).gatherAlone(), IsEmpty()) << "an unknown issuer";
  EXPECT_THAT(relayed(server, {standin::makeCertificate({"localhost"}).pem}).gatherAlone(), IsEmpty()) << "another key";
  // This certificate is trusted, which leaves its name as the ground for refusal.
  EXPECT_THAT(relayed(misnamed.iceServer(TurnTransport::Tls), {misnamed.certificatePem()}).gatherAlone(), IsEmpty());

  // Verification has to work again after TLS was torn down and set up anew.
  engine->cleanUpTls();
  engine->initializeTls();
  EXPECT_THAT(relayed(server, {turn.certificatePem()}).gatherAlone(), Not(IsEmpty()));
  // Nothing is trusted here, as in the first case, but the policy skips the check.
  server.tlsCertPolicy = TlsCertPolicy::TlsCertPolicyInsecureNoCheck;
  EXPECT_THAT(relayed(server).gatherAlone(), Not(IsEmpty()));
}

}  // namespace
}  // namespace halvane::test
