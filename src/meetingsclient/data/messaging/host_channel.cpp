/*
 * Runs messaging over a session owned by the host app, through the functions in its configuration.
 * An attempt ends the previous session, hands the host a registration with two callbacks, and
 * waits until the first reports success. The second callback feeds incoming texts to the shared
 * delivery. Statistics are reduced to simple values before they go out.
 */
#include "meetingsclient/data/messaging/channel_base.h"
#include "runtime/host_observable.h"
#include "runtime/one_shot.h"

namespace halvane {
namespace {

// Works recursively: the object {"a":1} becomes text with a=1 between braces, and an array puts
// its items' texts between brackets.
std::string plainText(const JsonValue& json) {
  if (json.is_array()) return detail::joined(json.get_array(), "[]", plainText);
  if (!json.is_object()) return *primitiveText(json);
  return detail::joined(json.get_object(), "{}",
                        [](const auto& member) { return std::string(member.key()) + "=" + plainText(member.value()); });
}

/// A host's session carries only texts, numbers and objects: anything else travels as its text form.
void simplify(JsonObject& report) {
  // Nested objects are simplified in place and numbers are kept, so in {"a":{"b":true},"c":3} only
  // b turns into text. An array becomes one text as a whole, including any objects in it.
  for (auto& member : report) {
    auto& json = member.value();
    if (json.is_object()) {
      simplify(json.get_object());
    } else if (!json.is_number()) {
      json = plainText(json);
    }
  }
}

/// A messaging session that the host runs itself.
class HostChannel final : public ChannelBase {
 public:
  HostChannel(Session& session, ChannelSettings settings, OndriTolmConfiguration host)
      : ChannelBase(session, std::move(settings)), host_(std::move(host)) {}

  bool isConnected() const override {
    // Stays false if the host's function gives no answer.
    bool answer = false;
    callHost([&] { answer = host_.isTolmSessionConnected(session_.ownUserId()); });
    return answer;
  }

  Session::Text sessionId() const override { return host_.sessionId; }

  void sendStatistics(JsonObject report) override {
    simplify(report);
    callHost([&] {
      host_.tolmMessageDispatcher(
          {session_.ownUserId(), kStatisticsType, {{kStatisticsKey, session_.conferenceId()}}, writePretty(report)});
    });
  }

  void stop() override {
    tellHost([&] { host_.disconnectTolmSession(session_.ownUserId()); });
  }

 private:
  /// Fails as the host's function does, whatever that throws.
  static void tellHost(const std::function<void()>& call) { dataOrThrow(buildOndriMeetingsClientResult(call)); }

  Task<> attempt() override {
    stop();
    addOndriLog(Category::TOLM_CONNECTION, Phase::INITIATED);
    // Shared by the callback, which completes it, and this attempt, which waits on it.
    const OneShot<> registered;
    OndriTolmConfiguration::Registration registration{
        .userId = session_.ownUserId(),
        .userName = required(session_.configuration()->username(), "User name"),
        .domain = required(session_.state.tolmDomain, "Tolm domain") + tolmServicePath(settings_.isCustomDomain),
        .subDomain = required(session_.state.tolmSubDomain, "Tolm sub domain"),
        .configuration = kTolmConfigurationBits,
        .headers = {{"x-kiv-lifetime", "0"}},
        .onRegistered = session_.weakly([this, registered](std::string id, std::string rsid) {
          // Launched on the session because the host chooses the thread of its callback, while the
          // id is read by the session's own code.
          session_.launch(noteRegistration(std::move(id), std::move(rsid), registered));
        }),
        .onMessage = session_.weakly(
            [this](std::string text) { deliver([&] { return pushMessageFromHost(std::move(text)); }); }),
    };
    // Fetched last and outside the time limit, which covers just the wait for the host's
    // registration.
    registration.clientAccessToken = co_await accessToken();
    tellHost([&] { host_.registerTolmSession(std::move(registration)); });
    co_await inTime(registered.wait());
  }

  Task<> noteRegistration(std::string id, std::string rsid, OneShot<> registered) {
    // The id must be stored before the wait is released, since connect() treats a channel without
    // one as not connected.
    host_.sessionId = id;
    logRegistration(id, rsid);
    registered.complete();
    co_return;
  }

  OndriTolmConfiguration host_;
};

}  // namespace

std::shared_ptr<MessagingChannel> makeHostChannel(Session& session, ChannelSettings settings,
                                                  OndriTolmConfiguration host) {
  return std::make_shared<HostChannel>(session, std::move(settings), std::move(host));
}

}  // namespace halvane
