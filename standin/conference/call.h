#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "standin/conference/conference.h"
#include "standin/http.h"
#include "standin/json.h"

namespace halvane::standin {

/// Ends a call with an error status.
struct Refusal : std::runtime_error {
  Refusal(int httpStatus, const std::string& error) : std::runtime_error(error), status(httpStatus) {}

  int status;
};

/// One REST call of a known user. A body that is not as expected throws, and is answered with 400.
struct Call {
  /// An event that this call causes. It carries the call's action id.
  json::object event(std::string_view name, json::object fields = {}) const;
  /// Tells those who have joined of this call, with the caller as "actionUserId".
  void announce(std::string_view name, json::object fields = {}) const;
  /// Refuses an unknown id.
  Member& member(const std::string& userId) const;

  Conference& conference;
  const Request& request;
  Member& caller;
  /// The member named after "/peers/", or else the caller.
  Member& peer;
  json::object body;
  json::object answer;
};

struct Route {
  std::string_view method;
  /// What follows the conference's address. "*" stands for a member's id.
  std::string_view path;
  void (*handle)(Call&);
  std::optional<Permission> needs;
};

std::span<const Route> sessionRoutes();
std::span<const Route> signalingRoutes();
std::span<const Route> moderationRoutes();
std::span<const Route> requestRoutes();

}  // namespace halvane::standin
