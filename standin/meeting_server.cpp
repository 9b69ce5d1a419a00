/*
 * Runs a meeting by sending work to the loop of its HTTPS server and handing back the results. The
 * conference, its messaging and its media are used on that loop, so most methods are thin wrappers
 * around onLoop. REST requests from clients and calls to act end in the same serveRest.
 * Construction goes from the HTTPS server to the STUN responder to the conference, which needs
 * both, and destruction must stop the server's thread while the conference still exists.
 */
#include "standin/meeting_server.h"

#include <fmt/format.h>

#include "standin/conference/conference.h"
#include "standin/conference/records.h"
#include "standin/conference/rest_api.h"
#include "standin/stun_responder.h"

namespace halvane::standin {

// The return type is deduced, so this must stand above its callers. Work may start more work, as
// when addMembers calls seat, so the loop's call has to cope with being used on its own thread.
// Lambdas here return by value, so callers get copies and not references into the conference.
template <class Work>
auto MeetingServer::onLoop(Work work) const {
  return loop_->call(std::move(work));
}

MeetingServer::MeetingServer(MeetingOptions options)
    : https_(std::make_unique<HttpsServer>(HttpsOptions{.keepRequests = options.keepRequests})), loop_(https_->loop()) {
  https_->answer({.status = 404});
  onLoop([&] {
    stun_ = std::make_unique<StunResponder>(*loop_);
    conference_ = std::make_unique<Conference>(*https_, options.conference, options.engine, stun_->url());
    conference_->eventLogListener = std::move(options.eventLogListener);
    if (options.keepRequests) {
      conference_->messaging.setRequestListener(
          [this](json::object request) { socketRequests_.push_back(std::move(request)); });
    }
  });
  // The handler uses the conference, so the route is added after that exists.
  https_->route([](const Request& request) { return request.target.starts_with(kApiRoot); },
                [this](const std::shared_ptr<Exchange>& exchange) {
                  exchange->respond(serveRest(*conference_, exchange->request()));
                });
}

MeetingServer::~MeetingServer() {
  // The responder's socket is closed on the loop, which needs the thread to be still running.
  onLoop([this] { stun_.reset(); });
  // This joins the thread, so that nothing uses the conference while it goes.
  https_.reset();
}

std::string MeetingServer::stunUrl() const { return conference_->stunUrl; }

Credentials MeetingServer::addUser(User user) {
  return onLoop([&] {
    const Member& member = conference_->add(std::move(user));
    // The record travels as JSON text, so "participants" holds one string and not an object.
    const json::string participant(json::serialize(participantRecord(member)));
    conference_->announce({{"opr", "handleNewUserCreation"}, {"participants", json::array(1, participant)}});
    return member.credentials;
  });
}

std::vector<std::string> MeetingServer::addMembers(int count, const User& user) {
  return onLoop([&] {
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i) {
      Member& member = conference_->add(user);
      // The number counts all users of the meeting: with two invited before, the first one added
      // here becomes "Member 3".
      member.name = fmt::format("{} {}", user.name, member.number);
      seat(ids.emplace_back(member.id()));
    }
    return ids;
  });
}

void MeetingServer::seat(const std::string& userId) {
  onLoop([&] {
    // This runs for each seated user, so begin must bear being called while the meeting is already
    // running.
    conference_->begin();
    conference_->markJoined(known(userId));
  });
}

Member MeetingServer::member(const std::string& userId) const {
  return onLoop([&] { return known(userId); });
}

bool MeetingServer::isActive() const {
  return onLoop([&] { return conference_->phase == Phase::Active; });
}

void MeetingServer::configure(const std::function<void(ConferenceSettings&)>& change) {
  onLoop([&] { change(conference_->settings); });
}

Response MeetingServer::act(const std::string& userId, std::string method, const std::string& path,
                            const json::object& body) {
  // The request goes straight to serveRest with the headers that a client would send. A user
  // without a messaging session gets an empty session id, and an unknown user throws before the
  // request is served.
  return onLoop([&] {
    return serveRest(*conference_,
                     {.method = std::move(method),
                      .target = fmt::format("{}conferences/{}{}", kApiRoot, conference_->settings.id, path),
                      .headers = {{"x-client-access-token", conference_->tokens.issue(known(userId).id())},
                                  {"session_id", sessionOf(userId)}},
                      .body = json::serialize(body)});
  });
}

void MeetingServer::push(const std::string& userId, json::object event) {
  onLoop([&] { conference_->tell(userId, std::move(event)); });
}

void MeetingServer::filterEvents(std::function<bool(const std::string&, json::object&)> filter) {
  onLoop([&] { conference_->messaging.setFilter(std::move(filter)); });
}

std::string MeetingServer::sessionOf(const std::string& userId) const {
  return onLoop([&] { return conference_->messaging.sessionOf(userId); });
}

std::shared_ptr<WebSocket> MeetingServer::socketOf(const std::string& userId) const {
  return onLoop([&] { return conference_->messaging.socketOf(userId); });
}

std::vector<json::object> MeetingServer::socketRequests() const {
  return onLoop([&] { return socketRequests_; });
}

std::string MeetingServer::openMessaging(const std::string& userId, Text deliver) {
  return onLoop([&] { return conference_->messaging.openDirect(userId, std::move(deliver)); });
}

void MeetingServer::closeMessaging(const std::string& userId) {
  onLoop([&] { conference_->messaging.close(userId); });
}

void MeetingServer::openDataChannel(const std::string& userId, Text deliver) {
  onLoop([&] { conference_->media.openChannel(userId, std::move(deliver)); });
}

void MeetingServer::receivePacket(const std::string& userId, const std::string& packet) {
  onLoop([&] { conference_->media.receivePacket(userId, packet); });
}

void MeetingServer::reportSpeaking(const std::string& userId) {
  onLoop([&] { conference_->media.reportSpeaking(userId); });
}

// Call it on the loop, as it gives a reference into the conference. An unknown id becomes an
// exception, so callers need no check for null.
Member& MeetingServer::known(const std::string& userId) const {
  auto* member = conference_->find(userId);
  if (member == nullptr) throw std::out_of_range("The stand-in server knows no user " + userId);
  return *member;
}

}  // namespace halvane::standin
