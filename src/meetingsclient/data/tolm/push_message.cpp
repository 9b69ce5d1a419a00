#include "meetingsclient/data/tolm/push_message.h"

#include <utility>

#include "records/json.h"

namespace halvane {
namespace {

/// The one key that a transport reads of an event; the rest is skipped, and read only by the event's handler.
struct Named {
  std::optional<JsonValue> opr;
};

}  // namespace

template <>
inline constexpr auto fields<Named> = Fields{Field{"opr", &Named::opr}};

namespace {

std::optional<std::string> oprOf(const std::optional<JsonValue>& opr) {
  if (!opr) return std::nullopt;
  if (auto name = primitiveText(*opr)) return name;
  throw JsonError("Expected a text for the key \"opr\"");
}

}  // namespace

std::optional<PushMessage> pushMessageIn(JsonText msg) {
  if (!msg.text.starts_with('{')) return std::nullopt;
  auto opr = oprOf(decode<Named>(msg.text, KivJson).opr);
  if (!opr) return std::nullopt;
  return PushMessage{.opr = std::move(*opr), .message = std::move(msg.text)};
}

std::optional<PushMessage> pushMessageFromHost(std::string text) {
  const auto json = parseStrict(text);
  if (!json.is_object()) throw JsonError("Expected an object as a push message");
  const auto* opr = json.get_object().if_contains("opr");
  auto name = oprOf(opr ? std::optional(*opr) : std::nullopt);
  if (!name) return std::nullopt;
  return PushMessage{.opr = std::move(*name), .message = std::move(text)};
}

}  // namespace halvane
