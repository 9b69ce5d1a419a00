/*
 * Checks two stages of connection statistics: condensing one report into compact JSON, and
 * sampling on a timer with the samples sent in batches. The first stage is a static function, so a
 * table of contexts runs over one fixed report. The second runs inside a scripted session, where a
 * test creates the generator, opens links, moves the test clock and reads the batches that reach a
 * recorder. Expected values are written in a lenient JSON form with bare keys.
 */
#include "tests/meetingsclient/webrtcconnection/scripted_session.h"

namespace halvane::test {
namespace {

using enum PeerConnectionStats::ConnectionType;
using enum PeerConnectionStats::MediaType;
using testing::ElementsAre;

// Holds entries that must be passed over as well as those that count: P2 is a pair the transport
// does not select, N has no SSRC, and every RTP entry carries a member named unreported that
// appears in no expected result.
RtcStatsReport sampleReport() {
  RtcStatsReport report;
  const auto add = [&](std::string id, std::string type, std::map<std::string, RtcStatsValue> members) {
    report.stats[id] = {.type = std::move(type), .id = id, .members = std::move(members)};
  };
  const auto addRtp = [&](std::string type, std::string kind, std::int64_t ssrc, std::string figure) {
    // The id joins type and SSRC, so the two audio entries for SSRC 1 stay apart here, yet their
    // figures must be merged under the one key 1.
    add(type + std::to_string(ssrc), type, {{"kind", kind}, {"ssrc", ssrc}, {figure, 0.5}, {"unreported", true}});
  };
  add("T", "transport", {{"selectedCandidatePairId", "P1"}});
  add("P1", "candidate-pair", {{"currentRoundTripTime", 0.25}});
  add("P2", "candidate-pair", {{"bytesSent", 9}});
  add("S", "media-source", {{"kind", "audio"}, {"audioLevel", 0.75}});
  add("N", "outbound-rtp", {{"kind", "audio"}, {"bytesSent", 9}});
  addRtp("outbound-rtp", "audio", 1, "bytesSent");
  addRtp("remote-inbound-rtp", "audio", 1, "roundTripTime");
  addRtp("outbound-rtp", "video", 2, "totalEncodeTime");
  addRtp("inbound-rtp", "audio", 3, "removedSamplesForAcceleration");
  addRtp("inbound-rtp", "audio", 4, "jitter");
  addRtp("inbound-rtp", "video", 5, "framesDropped");
  // This SSRC is above 2147483647, so it would not survive a signed 32-bit integer.
  addRtp("inbound-rtp", "video", 4'000'000'000, "pliCount");
  return report;
}

TEST(Sample, HoldsTheFiguresOfItsKindOfConnection) {
  const StreamSsrcMap streams{{"a", "3"}, {"v", "5"}, {"w", "4000000000"}};
  // Incoming audio is reported only for mapped SSRCs: none without a map, and 3 but not 4 with
  // one. The stage layout keeps 5, whose stream v has a user, and drops 4000000000, whose stream w
  // has none; x has a user but no SSRC and is left out too.
  const std::pair<PeerConnectionStats::SampleContext, std::string> cases[] = {
      {{UP_STREAM, AUDIO}, R"(ssrcstats: {1: {b_s: 0.5, rtt: 0.5}}, mediasource: {a_l: 0.75})"},
      {{UP_STREAM, VIDEO}, R"(ssrcstats: {2: {e_t: 0.5}})"},
      {{UP_STREAM, SCREEN}, R"(ssrcstats: {2: {e_t: 0.5}})"},
      {{DOWN_STREAM, AUDIO}, R"(ssrcstats: {})"},
      {{DOWN_STREAM, AUDIO, MeetingLayout::STAGE, streams}, R"(ssrcstats: {3: {r_s_f_d: 0.5}})"},
      {{DOWN_STREAM, SCREEN}, R"(ssrcstats: {5: {f_dr: 0.5}, 4000000000: {p_c: 0.5}})"},
      {{DOWN_STREAM, VIDEO, MeetingLayout::GRID, streams, {{"v", "ann"}}},
       R"(ssrcstats: {5: {f_dr: 0.5}, 4000000000: {p_c: 0.5}}, layout: grid)"},
      {{DOWN_STREAM, VIDEO, MeetingLayout::STAGE, streams, {{"v", "ann"}}, {{"x", "bob"}}},
       R"(ssrcstats: {5: {f_dr: 0.5}}, layout: stage, streamdetails: {v: ann})"},
  };
  for (const auto& [context, expected] : cases) {
    EXPECT_EQ(PeerConnectionStats::generateStats(context, sampleReport()),
              parseLenient("{connectionstats: {rtt: 0.25}, " + expected + "}"));
  }

  // P1 is still in the report, but without the transport nothing selects it, so the result is an
  // empty object.
  auto withoutTransport = sampleReport();
  withoutTransport.stats.erase("T");
  EXPECT_EQ(PeerConnectionStats::generateStats({}, withoutTransport)["connectionstats"], JsonObject());
}

class Reporter : public ScriptedSession {
 protected:
  void report(Duration interval, int batchSize) {
    // Turns an empty value into a callable that returns it, for the settings that are asked for
    // through functions.
    const auto nothing = []<class T>(T empty) { return [empty] { return empty; }; };
    stats = std::make_shared<PeerConnectionStats>(
        scope, PeerConnectionStats::Settings{"conf", "me", interval, batchSize, nothing(MeetingLayout::STAGE),
                                             nothing(StreamSsrcMap()), nothing(StreamSsrcMap()),
                                             nothing(StreamUserMap()), nothing(StreamUserMap()), nowMillis});
    stats->statsSink = reports;
    on([&] { media->createConnections(stats, tolmConnected); });
  }

  // Samples are keyed by their time inside "stats", so the size of that object is the number of
  // samples in the batch.
  std::vector<std::size_t> batchSizes() const {
    std::vector<std::size_t> sizes;
    for (const auto& each : reports.all()) sizes.push_back(each.at("stats").as_object().size());
    return sizes;
  }

  std::shared_ptr<PeerConnectionStats> stats;
  Recorder<JsonObject> reports;
};

TEST_F(Reporter, SamplesWhileConnectedAndSendsWhatIsLeftAtTheEnd) {
  report(1s, 3);
  connect(Link::Data);
  connect(Link::ScreenUp);
  clock.advance(3s);
  auto first = reports.all().at(0);
  EXPECT_TRUE(first["stats"].as_object().contains("1700000001000"));
  first.erase("stats");
  EXPECT_EQ(first, parseLenient("{callid: conf, eventtype: clientstats, connectiontype: upstream, datamode: 53, "
                                "userid: me, time: 1700000002000}"));

  // Samples fall at 0, 1, 2 and 3 s: three fill the first batch and one waits. Failing queries add
  // nothing for 5 s, then the failed connection sends the one left over, and working queries
  // afterwards bring no more.
  peer()->setScript({.automation = Automation::Completes, .failures = {{Operation::GetStats, "none"}}});
  clock.advance(5s);
  setIceState(IceConnectionState::Failed);
  peer()->setScript({.automation = Automation::Completes});
  clock.advance(5s);
  EXPECT_THAT(batchSizes(), ElementsAre(3, 1));

  connect(Link::VideoDown);
  clock.advance(1s);
  // Samples at 0 and 1 s are waiting here; disposing sends both and ends the sampling.
  on([&] { stats->disposeGenerators(); });
  clock.advance(5s);
  EXPECT_THAT(batchSizes(), ElementsAre(3, 1, 2));
  EXPECT_EQ(reports.last()->at("connectiontype"), "downstream");
  EXPECT_EQ(reports.last()->at("datamode"), 52);
}

TEST_F(Reporter, BoundsTheServersSettings) {
  report(0ms, -4);
  connect(Link::AudioDown);
  // Three batches of one fit samples at 0, 100 and 200 ms, with a fourth not due before 300 ms. An
  // interval of zero taken literally would never let the clock move on.
  clock.advance(299ms);
  EXPECT_THAT(batchSizes(), ElementsAre(1, 1, 1));
}

}  // namespace
}  // namespace halvane::test
