/*
 * Interprets what the server sends, without touching the socket. Fragments are joined into whole
 * messages, a parsed batch is split into answers and other messages along with its
 * acknowledgement, and single messages are translated into orders that the socket carries out.
 */
#include "tolm/kiv/internals/incoming.h"

#include <fmt/format.h>

#include "support/text.h"

namespace halvane::kiv {
namespace {

/// The message's data, read; null if it has none.
JsonValue dataOf(const KivMessage& message) { return message.data ? parseLenient(message.data->text) : JsonValue(); }

/// The text of a member of a message's data; absent if either is missing or null.
std::optional<std::string> memberOf(const JsonValue& data, std::string_view key) {
  // Null data mean that the member is absent, while data of another shape, such as an array, are
  // an error.
  if (data.is_null()) return std::nullopt;
  const auto* object = data.if_object();
  if (!object) throw JsonError("The data of a system message are not an object");
  const auto* member = object->if_contains(key);
  if (!member || member->is_null()) return std::nullopt;
  auto text = primitiveText(*member);
  if (!text) throw JsonError(fmt::format("\"{}\" of a system message is not a plain value", key));
  return text;
}

SystemMessage domainChangeOf(const KivMessage& message) {
  auto domain = memberOf(dataOf(message), "domain");
  if (!domain) return {};
  // The domain becomes part of the next address, so it is checked before it leaves here.
  if (!isHostName(*domain)) throw OndriMeetingsClientException("The new messaging domain is not a host name");
  return {.kind = SystemMessage::Kind::DOMAIN_CHANGE, .domain = std::move(domain)};
}

}  // namespace

std::optional<platform::Frame> FrameAssembler::add(platform::Frame frame) {
  if (frame.isControl()) return frame;
  // Checked before joining, so an oversized message fails without being assembled: 10 gathered
  // bytes and 5 new ones count as 15.
  platform::checkMaxFrameSize(frame.data.size() + (gathered_ ? gathered_->size() : 0), maxSize_);
  // The exchange empties the field as it takes the text, so isGathering() is false again once the
  // last fragment is in.
  if (gathered_) frame.data = std::move(std::exchange(gathered_, std::nullopt)->append(frame.data));
  if (frame.fin) return frame;
  gathered_ = std::move(frame.data);
  return std::nullopt;
}

SortedBatch sortBatch(KivBatch batch) {
  SortedBatch sorted;
  std::string sequences;
  for (auto& message : batch) {
    sequences.append(sequences.empty() ? "" : ",").append(std::to_string(message.sequence));
    // A blank event id counts as none, and the message goes to the others.
    const bool isAnswer = message.eventId && !trimmed(*message.eventId).empty();
    (isAnswer ? sorted.answers : sorted.others).push_back(std::move(message));
  }
  // Covers both halves of the batch: sequences 4 and 5 give an "s" of "4,5".
  sorted.acknowledgement = writeCompact(JsonObject{{"s", sequences}});
  return sorted;
}

SystemMessage SystemMessage::of(const KivMessage& message) {
  switch (message.type) {
    case 0:
    case -3:
    case -4: {
      const auto data = dataOf(message);
      return {.kind = Kind::ACKNOWLEDGEMENT, .sessionId = memberOf(data, "sid"), .xa = memberOf(data, "xa")};
    }
    case -1:
      return {.kind = Kind::RECONNECT};
    case -5:
    case -11:
      return {.kind = Kind::STOP};
    case -25:
      return domainChangeOf(message);
    default:
      return {};
  }
}

}  // namespace halvane::kiv
