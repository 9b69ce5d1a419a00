#include "bench/harness/server.h"

#include <halvane/webrtc.h>

#include "bench/harness/timing.h"
#include "bench/workload.h"
#include "standin/json.h"

namespace halvane::bench {
namespace {

namespace json = boost::json;

const standin::User kChair{.name = "Hana", .role = standin::Role::Host};

}  // namespace

Server::Server()
    : server_({.conference = {.slots = {.audio = kAudioSlots, .stage = kStageSlots, .grid = kGridSlots}},
               .engine = createWebRtcEngine(syntheticDevices()),
               .keepRequests = false}) {
  server_.filterEvents([this](const std::string&, const json::object& event) {
    // The next turn of the server's thread comes when the offer's text is made, and before most of it is written.
    if (event.contains("members")) server_.https().loop()->post([this] { rosterSentAt_ = now(); });
    return true;
  });
}

json::object Server::inviteChair() { return invite(kChair); }

json::object Server::inviteParticipant() { return invite({.name = "Ada"}); }

void Server::seatChair() { server_.seat(server_.addUser(kChair).userId); }

// A second call replaces the ids, so later status changes are about the newest members only.
void Server::addMembers(int count) { members_ = server_.addMembers(count); }

// With more changes than members, at least two members must have been added, since `statusChanges`
// divides by half their number.
double Server::pushStatusChanges(int count) {
  std::vector<json::object> events;
  for (const auto& [member, muted] : statusChanges(count, static_cast<int>(members_.size()))) {
    events.push_back({{"opr", "handleAVStatus"},
                      {"connectionHostId", members_[member]},
                      {"actionUserId", members_[member]},
                      {"audio", standin::mutedIs(muted)},
                      {"unmuteRestricted", false}});
  }
  // The events are built beforehand, so that building them is not timed.
  const double start = now();
  for (auto& event : events) server_.push(invitedId_, std::move(event));
  return start;
}

json::object Server::invite(const standin::User& user) {
  const auto credentials = server_.addUser(user);
  invitedId_ = credentials.userId;
  return {{"port", server_.https().port()},
          {"certificate", server_.https().certificatePem()},
          {"isChair", user.role == standin::Role::Host},
          {"userId", credentials.userId},
          {"callKey", credentials.callKey},
          {"clientOtp", credentials.clientOtp},
          {"authorization", credentials.authorization}};
}

}  // namespace halvane::bench
