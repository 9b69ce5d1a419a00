#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include <halvane/exception.h>

#include "tolm/kiv/kiv_message.h"

namespace halvane {

/// A request that was sent over the socket, and its answer.
struct KivEvent {
  /// A null anywhere in its maps stands for an absent value, which the service takes as the text "null".
  struct Request {
    JsonObject header;
    JsonObject extra;
    /// How long to wait for the answer; without a limit if negative.
    std::chrono::milliseconds timeout{30'000};
    JsonObject data;
    std::string operation;
  };

  /// The text of the request's frame.
  std::string buildRequestData() const;
  /// Leaves out the request's maps, which may hold a ticket.
  std::string toString() const;

  /// The time of sending in milliseconds since 1970, raised where needed to be unique in its session.
  std::string id;
  Request request;
  std::optional<KivMessage> response;
};

/// An event for one of the service's products.
struct KivTask : KivEvent::Request {
  KivTask(std::string_view productId, std::string_view eventType, JsonObject content);
};

/// Hands the service a fresh ticket for the open connection.
struct KivReAuthRequest : KivEvent::Request {
  explicit KivReAuthRequest(JsonObject content);
};

struct KivEventTimeoutException : OndriMeetingsClientException {
  explicit KivEventTimeoutException(KivEvent unanswered);

  KivEvent event;
};

}  // namespace halvane
