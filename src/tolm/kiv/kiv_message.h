#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/fields.h"
#include "records/json_value.h"

namespace halvane {

/// One message of the messaging service.
struct KivMessage {
  bool operator==(const KivMessage&) const = default;

  /// The id of the request that this message answers.
  std::optional<std::string> eventId;
  std::int32_t status = -1;
  /// Zero and below are system messages. The default, -1, asks for a reconnection.
  std::int32_t type = -1;
  /// For a push event, an object whose "opr" names it. Kept as text, since an event is read once, by its handler.
  std::optional<JsonText> data;
  std::optional<JsonText> error;
  bool retry = false;
  std::string productId;
  std::int64_t sequence = -1;
  std::int64_t holdTime = -1;
};

/// A payload's JSON text, with a ticket or an "xa" only as present or absent.
std::string payloadText(const std::optional<JsonText>& payload);

template <>
inline constexpr auto fields<KivMessage> = Fields{
    Field{"eid", &KivMessage::eventId},
    Field{"rs", &KivMessage::status},
    Field{"mtype", &KivMessage::type},
    Field{"msg", &KivMessage::data}.printedBy(payloadText),
    Field{"err", &KivMessage::error}.printedBy(payloadText),
    Field{"retry", &KivMessage::retry},
    Field{"prd", &KivMessage::productId},
    Field{"seq", &KivMessage::sequence},
    Field{"hold_time", &KivMessage::holdTime},
};

/// The messages of one frame.
using KivBatch = std::vector<KivMessage>;

/// Throws `JsonError` unless `text` is an array of messages.
KivBatch decodeKivBatch(std::string_view text);

}  // namespace halvane
