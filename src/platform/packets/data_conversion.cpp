/*
 * Turns packet dictionaries into compact JSON text and back, unless the platform settings supply a
 * converter of their own. Encoding writes a fixed set of keys, while decoding takes whatever keys
 * the object has.
 */
#include <halvane/data_conversion.h>
#include <halvane/platform.h>

#include "records/json_value.h"

namespace halvane {
namespace {

struct ToJson {
  JsonValue operator()(std::monostate) const { return {}; }
  JsonValue operator()(const std::string& text) const { return JsonValue(std::string_view(text)); }
  JsonValue operator()(auto number) const { return number; }
};

JsonValue jsonAt(const PacketDictionary& message, const std::string& key) {
  const auto found = message.find(key);
  return found == message.end() ? JsonValue() : std::visit(ToJson(), found->second);
}

// The integer test must come before the general number test, or 7 would come back as the double
// 7.0. Booleans, nulls, arrays and objects give a default value.
PacketValue packetValueOf(const JsonValue& json) {
  if (json.is_string()) return std::string(json.get_string());
  if (json.is_int64()) return json.get_int64();
  if (json.is_number()) return json.to_number<double>();
  return {};
}

class JsonConverter final : public DataConversionManager {
 public:
  std::optional<std::string> encodeMessageToData(const PacketDictionary& message) override {
    JsonObject object;
    // The key changes its name here, and decoding does not change it back.
    object["type"] = jsonAt(message, "mType");
    // A key that the message lacks is still written, with a default JsonValue.
    for (const char* key : {"packetType", "conferenceId", "processId", "userId", "syncData", "binaryData"}) {
      object[key] = jsonAt(message, key);
    }
    return writeCompact(object);
  }

  std::optional<PacketDictionary> decodeDataToMessage(std::string_view data) override {
    try {
      const auto json = parseStrict(data);
      if (!json.is_object()) return std::nullopt;
      PacketDictionary message;
      for (const auto& entry : json.get_object()) message.emplace(entry.key(), packetValueOf(entry.value()));
      return message;
    } catch (const JsonError&) {
      return std::nullopt;
    }
  }
};

}  // namespace

std::shared_ptr<DataConversionManager> DataConversionManager::shared() {
  if (auto own = platformSettings().dataConverter) return own;
  return std::make_shared<JsonConverter>();
}

}  // namespace halvane
