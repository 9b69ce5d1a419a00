#pragma once

#include <optional>
#include <string>

#include "records/json_value.h"

namespace halvane {

/// A push event as every transport hands it over.
struct PushMessage {
  std::string opr;
  /// The whole event object as JSON text, "opr" included.
  std::string message;

  bool operator==(const PushMessage&) const = default;
};

/// The event in the "msg" of a socket message, handed on as it came; absent unless that is an object with "opr".
/// Throws `JsonError` if "opr" is an object or an array.
std::optional<PushMessage> pushMessageIn(JsonText msg);

/// The same for a text from the host's own messaging session, which is handed on as it came.
/// Also throws if the text is not an object in standard JSON.
std::optional<PushMessage> pushMessageFromHost(std::string text);

}  // namespace halvane
