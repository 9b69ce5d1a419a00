/*
 * Extracts the event name "opr" from a message and hands it on with the unchanged text. Socket
 * messages are only skimmed for that key, while texts from the host are parsed in full first.
 */
#include "meetingsclient/data/tolm/push_message.h"

#include <utility>

#include "records/json_reader.h"

namespace halvane {
namespace {

// An absent key gives nothing, but a value without a primitive text throws, so a message that is
// no event differs from a malformed one.
std::optional<std::string> oprOf(const std::optional<JsonValue>& opr) {
  if (!opr) return std::nullopt;
  if (auto name = primitiveText(*opr)) return name;
  throw JsonError("Expected a text for the key \"opr\"");
}

}  // namespace

std::optional<PushMessage> pushMessageIn(JsonText msg) {
  if (!msg.text.starts_with('{')) return std::nullopt;
  // Only "opr" is read here: the rest is skipped, and read only by the event's handler.
  JsonReader in(msg.text, KivJson);
  std::optional<JsonValue> opr;
  in.readObject([&](const std::string& key) {
    if (key == "opr") {
      opr = in.readRaw();
    } else {
      in.skipValue();
    }
  });
  auto name = oprOf(opr);
  if (!name) return std::nullopt;
  // The text is moved only now, after the reader has finished with it.
  return PushMessage{.opr = std::move(*name), .message = std::move(msg.text)};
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
