#include "meetingsclient/data/tolm/push_message.h"

#include <utility>

namespace halvane {
namespace {

std::optional<std::string> oprOf(const JsonValue& json) {
  const auto* opr = json.is_object() ? json.get_object().if_contains("opr") : nullptr;
  if (!opr) return std::nullopt;
  if (auto name = primitiveText(*opr)) return name;
  throw JsonError("Expected a text for the key \"opr\"");
}

}  // namespace

std::optional<PushMessage> pushMessageIn(const JsonValue& msg) {
  auto opr = oprOf(msg);
  if (!opr) return std::nullopt;
  return PushMessage{.opr = std::move(*opr), .message = writeCompact(msg)};
}

std::optional<PushMessage> pushMessageFromHost(std::string text) {
  const auto json = parseStrict(text);
  if (!json.is_object()) throw JsonError("Expected an object as a push message");
  auto opr = oprOf(json);
  if (!opr) return std::nullopt;
  return PushMessage{.opr = std::move(*opr), .message = std::move(text)};
}

}  // namespace halvane
