#include "tests/meetingsclient/faults/replay.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include <fmt/format.h>

#include "tests/meetingsclient/faults/secrets.h"

namespace halvane::test {
namespace {

// Each replay trusts a new server, and would spend much of its time reading the system's certificates again.
[[maybe_unused]] const int kNoSystemCertificates = setenv("SSL_CERT_FILE", "/dev/null", 1);

std::string kindOf(const standin::Request& request) {
  const auto path = request.path();
  auto kind = request.method + " " + path.substr(path.rfind('/'));
  // Each connection's signalling is a kind of its own. A start or join, which names the devices, is not part of that.
  boost::json::error_code error;
  const auto parsed = boost::json::parse(request.body, error);
  if (const auto* body = parsed.if_object(); body && body->contains("connection_type") && !body->contains("audio")) {
    kind += " " + standin::textAt(*body, "connection_type");
    if (const auto* isUp = body->if_contains("is_upstream")) kind += *isUp == true ? " up" : " down";
  }
  return kind;
}

standin::Matcher ofKind(std::string kind) {
  return [kind = std::move(kind)](const standin::Request& request) { return kindOf(request) == kind; };
}

bool isNegotiated(const TestMeeting& meeting, Link link) {
  const auto connection = meeting.connection(link);
  return connection && !connection->closed() && !connection->log().remoteCandidates.empty();
}

bool isConnected(TestMeeting& meeting) {
  return std::ranges::all_of(std::array{Link::AudioUp, Link::VideoUp, Link::AudioDown, Link::VideoDown, Link::Data},
                             [&](Link link) { return isNegotiated(meeting, link); }) &&
         current(meeting.client->isMeetingConnectionEstablished());
}

bool isHost(const TestMeeting& meeting) { return meeting.hostId == meeting.userId(); }

}  // namespace

/// A completion for an operation of any result type.
class Replay::Done {
 public:
  using Handler = std::function<void(std::optional<ClientError>)>;

  explicit Done(Handler handler) : handler_(std::move(handler)) {}

  template <class T>
  void operator()(const Result<T>& result) const {
    handler_(result.error());
  }

 private:
  Handler handler_;
};

struct Replay::Step {
  std::string_view name;
  void (*begin)(Replay&, Client&, Done);
  /// The exchanges without which the operation must not report success.
  std::vector<std::string_view> needs;
  /// Those that it waits for, but can do without or makes again by itself.
  std::vector<std::string_view> tolerates;
  /// What must come about after its success, by the engine's own retries if need be.
  bool (*hasTakenEffect)(TestMeeting&) = nullptr;
  /// The exchanges that the engine never repeats, and without which that effect must not be claimed.
  std::vector<std::string_view> effectNeeds;
};

const std::vector<Replay::Step>& Replay::steps() {
  static const std::vector<Step> all{
      {.name = "initialising",
       .begin =
           [](Replay& replay, Client& client, Done done) {
             const auto& meeting = replay.meeting;
             client.initMeetingSession(meeting.credentials, meeting.configs, meeting.tolmConfiguration, done);
           },
       .needs = {"GET /validate", "GET /register"},
       .tolerates = {"GET /pconnect", "GET /getparticipantsdetails", "POST /ipdetails"}},
      {.name = "asking for the state",
       .begin = [](Replay&, Client& client, Done done) { client.getMeetingState(done); },
       .needs = {"GET /conference-1"}},
      {.name = "opening the microphone",
       .begin = [](Replay&, Client& client, Done done) { client.createAudioInput(true, false, done); }},
      {.name = "opening the camera",
       .begin = [](Replay&, Client& client, Done done) { client.createVideoInput(kCaptureSpec, done); }},
      {.name = "entering",
       .begin =
           [](Replay& replay, Client& client, Done done) {
             isHost(replay.meeting) ? client.startMeeting("Review", std::nullopt, done)
                                    : client.joinMeeting(std::nullopt, done);
           },
       .needs = {"POST /initiate", "PUT /join"},
       .hasTakenEffect = isConnected},
      {.name = "muting",
       .begin = [](Replay&, Client& client, Done done) { client.updateAudioStatus(false, done); },
       .needs = {"POST /updateconnectionstatus"}},
      {.name = "switching the camera off",
       .begin = [](Replay&, Client& client, Done done) { client.updateVideoStatus(false, done); },
       .needs = {"POST /mutevideo"}},
      {.name = "switching the camera on",
       .begin = [](Replay&, Client& client, Done done) { client.updateVideoStatus(true, done); },
       .needs = {"POST /unmutevideo"}},
      {.name = "sharing the screen",
       .begin = [](Replay&, Client& client, Done done) { client.startScreenShare(kCaptureSpec, done); },
       .hasTakenEffect = [](TestMeeting& meeting) { return current(meeting.client->isScreenSharingInProgress()); },
       .effectNeeds = {"POST /screenshare"}},
      {.name = "muting a member",
       .begin = [](Replay& replay, Client& client,
                   Done done) { client.disableUserAudio(replay.colleagueId_, std::nullopt, done); },
       .needs = {"POST /mute"}},
      {.name = "ending the share",
       .begin = [](Replay&, Client& client, Done done) { client.stopScreenShare(done); },
       .needs = {"DELETE /screenshare"}},
      {.name = "changing roles",
       .begin =
           [](Replay& replay, Client& client, Done done) {
             auto& meeting = replay.meeting;
             if (isHost(meeting)) return client.assignSecondaryAdmin(replay.colleagueId_, done);
             meeting.server.act(meeting.hostId, "DELETE", "/peers/" + meeting.userId() + "/cohost");
             done(Result<>::success());
           },
       .needs = {"POST /cohost"},
       .hasTakenEffect =
           [](TestMeeting& meeting) { return isHost(meeting) || !meeting.requests("/updateclienttoken").empty(); }},
      {.name = "looking at oneself",
       .begin = [](Replay&, Client& client, Done done) { client.getCurrentMember(done); }},
      {.name = "leaving",
       .begin = [](Replay&, Client& client, Done done) { leave(client, done); },
       .needs = {"POST /leave", "DELETE /conference-1"}},
  };
  return all;
}

std::size_t Replay::stepCount() { return steps().size(); }

Replay::Replay(const Scenario& scenario)
    : meeting({.user = {.name = "Ada", .role = scenario.role},
               .conference = {.statistics = standin::StatisticsSettings()},
               .messaging = scenario.messaging}) {
  meeting.engine->setScript({.needsRemoteCandidate = true});
  meeting.configs.ipVersion = "ipv4";
  meeting.server.seat(colleagueId_ = meeting.server.addUser({.name = "Bob"}).userId);
}

std::vector<ServerExchange> Replay::exchangesOf(const Scenario& scenario) {
  Replay replay(scenario);
  replay.play();
  replay.expectCleanEnd();
  EXPECT_TRUE(eventually([&] { return !replay.meeting.requests("/clientlogs").empty(); }));

  std::vector<ServerExchange> exchanges;
  std::map<std::string, int> counts;
  for (const auto& request : replay.meeting.server.https().requests()) {
    const auto kind = kindOf(request);
    if (const int before = counts[kind]++; kind != kLongPoll || before < 3) exchanges.push_back({kind, before});
  }
  std::ranges::sort(exchanges);
  return exchanges;
}

void Replay::inject(const ServerExchange& exchange, standin::Response response) {
  fault_ = {exchange, response.delivery == standin::Delivery::Silent};
  meeting.server.https().answerOnce(ofKind(exchange.kind), std::move(response), exchange.occurrence);
}

void Replay::interruptDuring(const ServerExchange& exchange, Operation ending) {
  // The matcher is the first to see the request, and ending a session never waits.
  meeting.server.https().answerOnce(
      [this, exchange, ending, seen = 0](const standin::Request& request) mutable {
        if (kindOf(request) != exchange.kind || seen++ != exchange.occurrence) return false;
        interrupt(ending);
        return true;
      },
      standin::Response::silence());
}

void Replay::interrupt(Operation ending) {
  if (isInterrupted_.exchange(true)) return;
  end(ending, interruption_);
}

void Replay::interruptAndWait(Operation ending) {
  interrupt(ending);
  EXPECT_TRUE(eventually([&] { return interruption_.isDone(); })) << "The interruption never completed";
}

void Replay::end(Operation ending, const Outcome& outcome) {
  outcomes_(outcome);
  ending(*meeting.client, [this, outcome](const Result<>& result) {
    noteEnd(result.error());
    outcome.errors(result.error());
  });
}

void Replay::play(Hooks hooks) {
  hooks_ = std::move(hooks);
  for (std::size_t number = 0; number < stepCount() && !isInterrupted_; ++number) perform(number);
  if (fault_) await([&] { return hasStruck({fault_->exchange.kind}); }, "The fault");
}

void Replay::perform(std::size_t number) {
  const Step& step = steps()[number];
  if (number == cutStep_) {
    meeting.server.https().cutConnections();
    wasCut_ = true;
  }
  auto error = attempt(number);
  if (isInterrupted_) return;

  if (wasLost(step.needs) && !error)
    throw std::runtime_error(fmt::format("A failure of {} passed for a success", step.name));
  if (error && (wasLost(step.needs) || hasStruck(step.tolerates))) {
    // The session is over whatever the server says to the leave.
    if (number + 1 == stepCount()) return;
    error = attempt(number);
  }
  if (error) throw std::runtime_error(fmt::format("Failure in {}: {}", step.name, error->toString()));
  if (!step.hasTakenEffect) return;
  await([&] { return isInterrupted_ || step.hasTakenEffect(meeting) || hasStruck(step.effectNeeds); },
        fmt::format("The effect of {}", step.name));
  if (hasStruck(step.effectNeeds) && step.hasTakenEffect(meeting) && wasLost(step.effectNeeds)) {
    throw std::runtime_error(
        fmt::format("The effect of {} is claimed, though the server knows nothing of it", step.name));
  }
}

std::optional<ClientError> Replay::attempt(std::size_t number) {
  const Step& step = steps()[number];
  const Outcome outcome{.operation = step.name};
  outcomes_(outcome);
  hasBegunToLeave_ = number + 1 == stepCount();
  const auto isAwaited = [&] { return hasStruck(step.needs) || hasStruck(step.tolerates); };
  // Only a time-out ends the wait for a silent server, or for a socket that does not come up.
  bool needsTime = fault_ && (fault_->isSilence || fault_->exchange.kind == "GET /pconnect") && !isAwaited();

  step.begin(*this, *meeting.client, Done([this, number, outcome](const std::optional<ClientError>& error) {
    if (number + 1 == stepCount()) noteEnd(error);
    if (hooks_.onCompleted) hooks_.onCompleted(number);
    outcome.errors(error);
  }));
  if (hooks_.onBegun) hooks_.onBegun(number);

  const bool isDone = eventually([&] {
    if (needsTime && isAwaited()) {
      needsTime = false;
      meeting.clock->advance(30s);
    }
    return outcome.isDone() || isInterrupted_;
  });
  if (!isDone) throw std::runtime_error(fmt::format("No completion of {}", step.name));
  return outcome.errors.last().value_or(std::nullopt);
}

/// Time stands still until the fault has struck, so that the run is the undisturbed one up to there.
void Replay::await(const std::function<bool()>& condition, std::string_view what) {
  const bool holds = eventually([&] {
    if (condition()) return true;
    if (wasCut_ || (fault_ && hasStruck({fault_->exchange.kind}))) meeting.clock->advance(100ms);
    return false;
  });
  if (!holds) throw std::runtime_error(fmt::format("{} never came", what));
}

bool Replay::hasStruck(const std::vector<std::string_view>& kinds) {
  return fault_ && std::ranges::count(kinds, fault_->exchange.kind) > 0 &&
         arrivals(fault_->exchange.kind) > fault_->exchange.occurrence;
}

/// When a reused connection dies before any answer, the request is sent again on a new one and so is not lost.
bool Replay::wasLost(const std::vector<std::string_view>& kinds) {
  return hasStruck(kinds) && arrivals(fault_->exchange.kind) == fault_->exchange.occurrence + 1;
}

int Replay::arrivals(const std::string& kind) {
  return static_cast<int>(meeting.server.https().requests(ofKind(kind)).size());
}

void Replay::noteEnd(const std::optional<ClientError>& error) {
  // A refusal may also mean that there was no meeting to leave yet, or that another call is still ending it.
  if (!error) ends_(meeting.logs.lines().size());
}

void Replay::expectCleanEnd() {
  EXPECT_TRUE(eventually([&] { return !isInterrupted_ || interruption_.isDone(); }));
  end(close, {.operation = "closing"});
  for (const auto& outcome : outcomes_.all()) {
    // A leave outlives the session, so a silent server holds it until its time-out.
    if (outcome.operation == steps().back().name) continue;
    EXPECT_TRUE(eventually([&] { return outcome.isDone(); })) << "No completion of " << outcome.operation;
  }
  ASSERT_GT(ends_.size(), 0) << "The session could not be closed";

  // Time for every retry, time-out and periodic upload that might have been left running.
  meeting.clock->advance(10min);
  EXPECT_TRUE(eventually([&] {
    meeting.clock->advance(30s);
    return meeting.clock->pendingTimers() == 0 && std::ranges::all_of(outcomes_.all(), &Outcome::isDone);
  })) << "A timer or an operation is still running";
  EXPECT_TRUE(eventually([&] { return !meeting.server.socketOf(meeting.userId()); })) << "The socket is still open";
  EXPECT_TRUE(std::ranges::all_of(meeting.engine->connections(), &ScriptedConnection::closed));
  EXPECT_EQ(meeting.engine->runningCapturers(), 0);
  EXPECT_NE(Client::instance(), meeting.client);
  expectSilenceAfterTheEnd();

  expectNoSecretLeft(meeting);
  for (const auto& [operation, errors] : outcomes_.all()) {
    EXPECT_EQ(errors.size(), 1) << "completions of " << operation;
    if (const auto error = errors.last().value_or(std::nullopt)) expectNoSecretIn(error->toString());
  }
}

/// It goes by the request log, since the server may still be reading what was sent before the end.
void Replay::expectSilenceAfterTheEnd() {
  const auto lines = meeting.logs.lines();
  int uploads = 0;
  for (auto at = std::ranges::min(ends_.all()); at < lines.size(); ++at) {
    const auto& message = lines[at].message;
    const auto holds = [&](std::string_view text) { return message.find(text) != message.npos; };
    if (!holds("REQUEST: ")) continue;
    // A close does not take back a leave that the user asked for before it.
    if (hasBegunToLeave_ && (holds("/leave\n") || holds("/conference-1\n"))) continue;
    EXPECT_TRUE(holds("/clientlogs")) << "Sent after the end: " << message;
    EXPECT_LE(++uploads, 1);
  }
}

}  // namespace halvane::test
