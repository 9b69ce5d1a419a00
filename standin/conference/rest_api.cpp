/*
 * Takes a REST request from its path to a handler and turns the outcome into JSON. Calls about a
 * user are answered here: one checks the credentials and issues an access token, the other renews
 * it. Calls about the conference need such a token; it identifies the caller, after which the
 * peer, the route and the permission are settled before the handler runs. Each step refuses by
 * throwing, and the outermost function makes an error answer of it.
 */
#include "standin/conference/rest_api.h"

#include "standin/conference/call.h"
#include "standin/conference/records.h"

namespace halvane::standin {
namespace {

/// Takes `prefix` and the segment after it off the front of `path`, and gives that segment.
std::optional<std::string> takeId(std::string_view& path, std::string_view prefix) {
  // Without the prefix the path stays untouched, so the caller can go on with it. From
  // "/peers/QV_1_2/mute" this takes "QV_1_2" and leaves "/mute"; a missing segment gives an empty
  // id, not nullopt.
  if (!path.starts_with(prefix)) return std::nullopt;
  path.remove_prefix(prefix.size());
  std::string id(path.substr(0, path.find('/')));
  path.remove_prefix(id.size());
  return id;
}

Member& callerOf(Conference& conference, const Request& request) {
  const auto userId = conference.tokens.userOf(request.header("x-client-access-token"));
  if (!userId) throw Refusal(401, "invalid_token");
  // The result is used unchecked, which relies on tokens being issued to registered members, as
  // the two calls below do.
  return *conference.find(*userId);
}

json::object roleLabel(std::string_view name, std::string_view collectiveName) {
  return {{"resourcekey", "role." + std::string(name)}, {"name", name}, {"collectivename", collectiveName}};
}

json::object validate(Conference& conference, const Request& request, const Member* member) {
  // The null test must come first, as the others read the member. An unknown user gets the same
  // answer as a wrong credential, and a missing header or parameter counts as wrong.
  if (member == nullptr || request.header("x-ondri-access-key") != member->credentials.authorization ||
      request.parameter("callkey") != member->credentials.callKey ||
      request.parameter("clientotp") != member->credentials.clientOtp) {
    throw Refusal(401, "invalid_credentials");
  }
  const auto& settings = conference.settings;
  json::object features;
  // A feature that is off has no key at all, rather than false.
  for (const auto& feature : settings.features) features[feature] = true;
  json::object answer{{"clientaccesstoken", conference.tokens.issue(member->id())},
                      {"confid", settings.id},
                      {"sessionid", "session-" + std::to_string(member->number)},
                      {"user", participantRecord(*member)},
                      // These two keys are crossed on the wire.
                      {"tolmsubdomain", "example.test"},
                      {"tolmdomain", "tolm"},
                      {"time", now()},
                      {"conferenceACL", settings.restrictions},
                      {"userroles", json::object{{"CALL_PRIMARY_ADMIN", roleLabel("Host", "Hosts")},
                                                 {"CALL_SECONDARY_ADMIN", roleLabel("Co-host", "Co-hosts")},
                                                 {"CALL_PARTICIPANT", roleLabel("Participant", "Participants")}}},
                      {"recordingenabled", settings.recording},
                      {"globalsettings", features},
                      {"uipreference", json::object{{"SHOW_BTN_MUTE_AUDIO", true}, {"SHOW_BTN_MUTE_VIDEO", true}}},
                      {"maxactivespeaker", settings.slots.stage}};
  if (const auto& statistics = settings.statistics) {
    answer["clientstats"] = {{"statsmaxsize", statistics->samplesPerReport},
                             {"statsinterval", statistics->interval.count()}};
  }
  return answer;
}

json::object refreshToken(Conference& conference, const Request& request, const Member* member) {
  // callerOf throws without a valid token and otherwise refers to a member, so a null `member`
  // fails the first comparison and is not read. The token must belong to the user in the path.
  if (member != &callerOf(conference, request) || request.parameter("callkey") != member->credentials.callKey) {
    throw Refusal(401, "invalid_credentials");
  }
  return {{"clientaccesstoken", conference.tokens.issue(member->id())}, {"useracl", aclOf(*member)}};
}

const Route& routeOf(std::string_view method, std::string_view path) {
  for (const auto routes : {sessionRoutes(), signalingRoutes(), moderationRoutes(), requestRoutes()}) {
    for (const auto& route : routes) {
      // This compares whole texts, so "*" matches just the "*" that callConference puts in place
      // of an id. The reference stays valid because the tables are static. A known path with
      // another method is also a 404.
      if (route.method == method && route.path == path) return route;
    }
  }
  throw Refusal(404, "unknown_call");
}

json::object callConference(Conference& conference, const Request& request, std::string_view path) {
  Member& caller = callerOf(conference, request);
  const auto peerId = takeId(path, "/peers/");
  Member* peer = peerId ? conference.find(*peerId) : &caller;
  if (peer == nullptr) throw Refusal(404, "unknown_user");
  const Route& route = routeOf(request.method, (peerId ? "/peers/*" : "") + std::string(path));
  // The permission is the caller's, not the peer's. It is checked before the body is parsed, so a
  // forbidden call with a malformed body gets 403, not 400.
  if (route.needs && !holds(caller, *route.needs)) throw Refusal(403, "not_allowed");

  Call call{.conference = conference, .request = request, .caller = caller, .peer = *peer};
  // A batch of the event log need not be an object.
  if (auto body = request.body.empty() ? nullptr : json::parse(request.body); body.is_object()) {
    // Without an object, call.body stays empty. Malformed text makes the parser throw before the
    // handler has changed anything.
    call.body = std::move(body.get_object());
  }
  route.handle(call);
  return std::move(call.answer);
}

json::object dispatch(Conference& conference, const Request& request) {
  // The path and what is cut from it are views into this string, so it has to live until the call
  // is done.
  const std::string wholePath = request.path();
  auto path = std::string_view(wholePath).substr(kApiRoot.size());
  // A users path that matches neither call falls through with its front cut off, and ends as an
  // unknown conference.
  if (const auto userId = takeId(path, "users/"); userId && request.method == "GET") {
    if (path == "/validate") return validate(conference, request, conference.find(*userId));
    if (path == "/updateclienttoken") return refreshToken(conference, request, conference.find(*userId));
  }
  if (takeId(path, "conferences/") != conference.settings.id) throw Refusal(404, "unknown_conference");
  return callConference(conference, request, path);
}

Response errorResponse(int status, std::string_view error, std::string_view message) {
  return Response::json(json::serialize(json::object{{"error", error}, {"message", message}, {"code", status}}),
                        status);
}

}  // namespace

Response serveRest(Conference& conference, const Request& request) {
  // Refusal derives from std::exception, so its handler has to come first, or each refusal would
  // be answered with 400.
  try {
    return Response::json(json::serialize(dispatch(conference, request)));
  } catch (const Refusal& refusal) {
    return errorResponse(refusal.status, refusal.what(), "The server refused the call");
  } catch (const std::exception& failure) {
    return errorResponse(400, "bad_request", failure.what());
  }
}

}  // namespace halvane::standin
