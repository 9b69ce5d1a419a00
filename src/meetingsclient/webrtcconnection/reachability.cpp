/*
 * Tests media servers by starting one Probe for each address and gathering the verdicts. A probe
 * negotiates an offer only to make candidate gathering begin; a reflexive candidate means
 * reachable, the time limit or a failed build means not. The verdicts reach collect through one
 * shared channel, and it calls back once, when all are in, and then disposes of the probes.
 */
#include "meetingsclient/webrtcconnection/reachability.h"

#include "logging/client_log.h"
#include "meetingsclient/webrtcconnection/data_channel_connection.h"
#include "runtime/channel.h"

namespace halvane {
namespace {

constexpr auto kTimeLimit = 3'000ms;

struct Verdict {
  std::string key;
  std::string url;
  bool isReachable = false;
};

/// Gathers candidates through one server, for an offer that goes nowhere. It gives exactly one verdict.
class Probe final : public MediaConnection {
 public:
  Probe(const Scope& parent, TolmConnected tolmConnected, Verdict entry, Channel<Verdict> verdicts)
      : MediaConnection(parent,
                        {.tag = DataChannelConnection::kTag, .candidateLineSuffix = ", isReachabilityTest=true"},
                        std::move(tolmConnected)),
        pending_(std::move(entry)),
        verdicts_(std::move(verdicts)) {}

  void start() {
    turnDetails = {.turnServers = {{pending_->url}}};
    try {
      buildPeerConnection();
    } catch (const std::exception&) {
      Log::e("A media server could not be probed", std::current_exception());
      // Answers at once, so that collect does not wait for a probe that has no timeout running.
      return report(false);
    }
    negotiate();
    launch(recovery_, reachabilityTimeoutInspector());
  }

 private:
  // Without a channel or media the offer would have nothing to connect, and no candidates would be
  // gathered.
  void equip() override { channel_ = peerConnection_->createDataChannel("channel"); }

  void tearDown(Category) override {
    if (channel_) std::exchange(channel_, nullptr)->close();
    closePeerConnection();
    ClientLog::d(traits_.tag, "Dispose");
  }

  void onIceCandidate(IceCandidate candidate) override {
    // "srflx" marks an address that a server saw from outside, so the server must have answered.
    // Other candidates are only logged.
    if (candidate.sdp.find("srflx") != std::string::npos) report(true);
    logCandidate(candidate);
  }

  /// A probe that finds no path has nothing to restore.
  bool isWorthReconnecting() const override { return false; }

  Task<> reachabilityTimeoutInspector() {
    co_await delay(kTimeLimit);
    report(false);
  }

  void report(bool isReachable) {
    // The first verdict wins: after a candidate at 200 ms, the timeout at 3,000 ms finds nothing
    // pending.
    if (!pending_) return;
    pending_->isReachable = isReachable;
    verdicts_.trySend(*std::exchange(pending_, std::nullopt));
  }

  std::optional<Verdict> pending_;
  const Channel<Verdict> verdicts_;
  std::shared_ptr<DataChannel> channel_;
};

Task<> collect(std::vector<std::shared_ptr<Probe>> probes, Channel<Verdict> verdicts,
               ReachabilityCallback resultCallback) {
  // A local object, so the probes are disposed of even when the coroutine is destroyed before its
  // end.
  const Subscription disposal([&] {
    for (const auto& probe : probes) probe->dispose(Category::UNDEFINED);
  });
  JsonObject allResults;
  JsonObject failed;
  // Keys are unique in the address map and a probe answers once, so the count is reached exactly
  // with the last verdict.
  while (allResults.size() < probes.size()) {
    const auto verdict = *co_await verdicts.receive();
    const JsonObject entry{{"ip", verdict.url}, {"isWhiteListed", verdict.isReachable}};
    allResults[verdict.key] = entry;
    if (!verdict.isReachable) failed[verdict.key] = entry;
  }
  resultCallback(std::move(allResults), std::move(failed));
}

}  // namespace

void testReachability(const Scope& scope, const AddressMap& addressMap, const TolmConnected& tolmConnected,
                      ReachabilityCallback resultCallback) {
  // Without servers the callback is not called at all.
  if (addressMap.empty()) return;
  const Channel<Verdict> verdicts;
  std::vector<std::shared_ptr<Probe>> probes;
  for (const auto& [key, url] : addressMap) {
    probes.push_back(std::make_shared<Probe>(scope, tolmConnected, Verdict{key, url}, verdicts));
    probes.back()->start();
  }
  scope.launch(keeping(nullptr, collect(std::move(probes), verdicts, std::move(resultCallback))));
}

}  // namespace halvane
