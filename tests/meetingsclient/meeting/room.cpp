#include "tests/meetingsclient/meeting/room.h"

#include <algorithm>
#include <regex>
#include <set>

#include <boost/algorithm/string/replace.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "support/text.h"

namespace halvane::test {
namespace {

using boost::algorithm::replace_all;
using standin::Role;

constexpr std::pair<Link, std::string_view> kLinks[] = {{Link::AudioUp, "audio-up"},
                                                        {Link::VideoUp, "video-up"},
                                                        {Link::ScreenUp, "screen-up"},
                                                        {Link::AudioDown, "audio-down"},
                                                        {Link::VideoDown, "video-down"},
                                                        {Link::ScreenDown, "screen-down"},
                                                        {Link::Data, "data"}};

boost::json::object objectOf(const std::string& members) { return boost::json::parse("{" + members + "}").as_object(); }

bool isCommand(const standin::Request& request) {
  const auto path = request.path();
  const auto endsIn = [&](const char* end) { return path.ends_with(end); };
  return path.ends_with("/updateclienttoken") ||
         (path.find("/conferences/") != path.npos &&
          std::ranges::none_of(std::array{"/offer", "/answer", "/icecandidate", "/clientlogs"}, endsIn));
}

/// The method, the path within the conference, and the body without its time, quotes and blanks.
std::string summaryOf(const standin::Request& request) {
  auto path = request.path();
  if (path.ends_with("/updateclienttoken")) return "token refresh";
  path.erase(0, path.find('/', path.find("/conference-") + 1));
  auto body = request.body.find("description") != request.body.npos ? "" : request.body;
  body = std::regex_replace(body, std::regex(R"(,\s*"time": \d+|\\n|[\\"\s])"), "");
  return std::string(trimmed(fmt::format("{} {} {}", request.method, path, body == "{}" ? "" : body)));
}

}  // namespace

Room::Room(MeetingSetup setup, Arrival arrival) : TestMeeting(std::move(setup)), ids_{{"Ada", userId()}} {
  if (hostId != userId()) ids_["Hana"] = hostId;
  const auto invite = [&](standin::User user) { return ids_[user.name] = server.addUser(user).userId; };
  server.seat(invite({.name = "Cy", .role = Role::CoHost}));
  server.seat(invite({.name = "Bo", .skipsWaitingRoom = true}));
  server.seat(invite({.name = "Sam", .silent = true, .skipsWaitingRoom = true}));
  server.act(ids_["Sam"], "POST", "/raisespeakerrequest");
  server.act(invite({.name = "Wes"}), "POST", "/requesttojoin");
  invite({.name = "Ivy", .skipsWaitingRoom = true});
  invite({.name = "Ian", .skipsWaitingRoom = true});

  configs.meetingAction = OndriMeetingsRemoteConfigs::Action::JOIN;
  init();
  if (arrival == Arrival::Joins) {
    // A listener's tests open its devices themselves, since a track that is there when it switches on is offered.
    const bool isListener = server.member(userId()).silent;
    if (!isListener) openDevices();
    connect();
  }
  screen_.emplace(*client);
  accept();
}

void Room::play(const std::vector<Step>& steps) {
  for (const auto& step : steps) {
    const testing::ScopedTrace trace(step.where.file_name(), static_cast<int>(step.where.line()), "in this step");
    step.action(*this);
    ASSERT_TRUE(changed(step.changes));
  }
}

void Room::accept() {
  catchUp();
  before_ = look();
  requestsBefore_ = server.https().requests(isCommand).size();
  linksBefore_.clear();
  for (const auto& [link, name] : kLinks) {
    if (const auto open = connection(link); open && !open->closed()) linksBefore_[open] = name;
  }
}

testing::AssertionResult Room::changed(const Facts& expected) {
  const auto fits = [&] { return changes() == expected; };
  catchUp();
  const bool cameTrue = eventually(fits);
  catchUp();
  if (!cameTrue || !fits()) {
    return testing::AssertionFailure() << fmt::format("\n  changed: {}\n expected: {}", changes(), expected);
  }
  accept();
  return testing::AssertionSuccess();
}

std::string Room::withIds(std::string text) const {
  for (const auto& [name, id] : ids_) replace_all(text, "@" + name, id);
  return text;
}

std::string Room::withNames(std::string text) const {
  for (const auto& [name, id] : ids_) {
    replace_all(text, fmt::format("{}={}", id, name), name);
    replace_all(text, id, "@" + name);
  }
  return text;
}

Facts Room::look() {
  Facts facts;
  for (const auto& [topic, text] : screen_->read()) {
    const auto named = withNames(topic);
    if (named != fmt::format("@{} is called", text)) facts[named] = withNames(text);
  }
  const auto made = engine->log();
  facts["microphone"] = !made.microphones.empty() && made.microphones.back().track->enabled() ? "on" : "off";
  const bool sendsPictures = std::ranges::any_of(made.videoTracks, [](const auto& track) {
    return track->id().starts_with("ondri_local_video") && track->enabled();
  });
  facts["camera"] = sendsPictures && engine->runningCapturers() > 0 ? "on" : "off";
  return facts;
}

Facts Room::changes() {
  auto now = look();
  for (const auto& [topic, text] : before_) {
    if (now[topic] == text) now.erase(topic);
  }
  std::erase_if(now, [&](const auto& fact) { return fact.second.empty() && !before_.contains(fact.first); });

  const auto requests = server.https().requests(isCommand);
  std::vector<std::string> sent;
  for (auto i = requestsBefore_; i < requests.size(); ++i) sent.push_back(withNames(summaryOf(requests[i])));
  if (!sent.empty()) now["sent"] = fmt::to_string(fmt::join(sent, "; "));

  std::set<std::string> links;
  for (const auto& [open, name] : linksBefore_) {
    if (open->closed()) links.insert("-" + name);
  }
  for (const auto& [link, name] : kLinks) {
    const auto latest = connection(link);
    const bool isNew = latest && !latest->closed() && !linksBefore_.contains(latest);
    if (isNew) links.insert(fmt::format("+{}{}", name, latest->log().remoteCandidates.empty() ? " (negotiating)" : ""));
  }
  if (!links.empty()) now["links"] = fmt::to_string(fmt::join(links, " "));
  return now;
}

std::string Room::phasesOf(std::string_view category) {
  if (requests("/clientlogs").empty()) {
    call(&Client::closeMeetingSession);
    EXPECT_TRUE(eventually([&] { return !requests("/clientlogs").empty(); }));
  }
  std::vector<std::string> phases;
  for (const auto& upload : bodies("/clientlogs")) {
    for (const auto& entry : upload.at("eventslog").as_array()) {
      if (entry.at("subcategory").as_string() == category)
        phases.push_back(standin::textAt(entry.as_object(), "message"));
    }
  }
  std::erase(phases, "INTERMEDIATE");
  return fmt::to_string(fmt::join(phases, " "));
}

void Room::holdEvents() {
  server.filterEvents([held = heldEvents_, own = userId()](const std::string& receiver, boost::json::object& event) {
    const bool passes = receiver != own || event.at("opr").as_string().starts_with("marker");
    if (!passes) held(event);
    return passes;
  });
}

void Room::releaseEvents() {
  const auto events = heldEvents_.all();
  dropEvents();
  for (const auto& event : events) server.push(userId(), event);
}

void Room::dropEvents() {
  server.filterEvents({});
  heldEvents_.clear();
}

Action event(std::string opr, std::string members) {
  return [=](Room& room) {
    const auto event = standin::merged(objectOf(room.withIds(members)), {{"opr", opr}});
    room.server.push(room.userId(), standin::merged(event, {{"conferenceId", "other"}, {"conferenceid", "other"}}));
    EXPECT_TRUE(room.changed({})) << "It was meant for another conference";
    room.server.push(room.userId(), event);
  };
}

Action act(std::string name, std::string method, std::string path, std::string members) {
  return [=](Room& room) {
    const auto answer =
        room.server.act(room.withIds(name), method, room.withIds(path), objectOf(room.withIds(members)));
    EXPECT_EQ(answer.status, 200) << answer.body;
  };
}

Action connects(std::string name) {
  return inTurn(
      {[=](Room& room) { room.server.openMessaging(room.withIds(name), [](const std::string&) {}); },
       act(name, "PUT", "/join", R"("member_type":"active", "audio":{"muted":false}, "video":{"muted":false})")});
}

Action fails(Link link) {
  return [=](Room& room) {
    room.connection(link)->setScript({.automation = Automation::None});
    room.connection(link)->setIceState(IceConnectionState::Failed);
    room.clock->advance(2s);
  };
}

Action after(std::chrono::milliseconds time) {
  return [=](Room& room) { room.clock->advance(time); };
}

Action inTurn(std::vector<Action> actions) {
  return [=](Room& room) {
    for (const auto& action : actions) action(room);
  };
}

Action expecting(std::string outcome, Command command) {
  return [=](Room& room) { EXPECT_EQ(command(room), outcome); };
}

Action dismiss(Result<> (Client::*operation)()) {
  return [=](Room& room) { EXPECT_TRUE(succeeded(std::invoke(operation, room.client))); };
}

}  // namespace halvane::test
