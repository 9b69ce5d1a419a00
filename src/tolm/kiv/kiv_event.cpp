/*
 * Writes a request as the compact JSON text of its frame, and builds the ready-made requests and
 * the time-out exception.
 */
#include "tolm/kiv/kiv_event.h"

#include <fmt/format.h>

#include "records/text_form.h"

namespace halvane {
namespace {

JsonValue toJsonElement(JsonValue json) {
  if (json.is_null()) return "null";
  if (auto* object = json.if_object()) {
    // Works at every depth: {"a": null, "b": [null, 1]} becomes {"a": "null", "b": ["null", 1]}.
    for (auto& member : *object) member.value() = toJsonElement(std::move(member.value()));
  } else if (auto* array = json.if_array()) {
    for (auto& element : *array) element = toJsonElement(std::move(element));
  }
  return json;
}

}  // namespace

std::string KivEvent::buildRequestData() const {
  JsonObject frame{{"i", id}, {"o", request.operation}};
  for (const auto& [key, map] : {std::pair{"h", &request.header}, {"d", &request.data}, {"c", &request.extra}}) {
    // Converts a copy, so the request keeps its nulls. An empty map leaves its key out: with only
    // `data` filled, the frame has "i", "o" and "d".
    if (!map->empty()) frame[key] = toJsonElement(*map);
  }
  return writeCompact(std::move(frame));
}

std::string KivEvent::toString() const {
  return fmt::format("KivEvent(id={}, operation={}, response={})", id, request.operation, textOf(response));
}

KivTask::KivTask(std::string_view productId, std::string_view eventType, JsonObject content)
    : Request{.data = std::move(content), .operation = fmt::format("teg@{}:{}", productId, eventType)} {}

KivReAuthRequest::KivReAuthRequest(JsonObject content)
    : Request{.data = std::move(content), .operation = "kivreauth@PS:kivreauth"} {}

KivEventTimeoutException::KivEventTimeoutException(KivEvent unanswered)
    : OndriMeetingsClientException("Timeout occurred while waiting for response to event: " + unanswered.id),
      event(std::move(unanswered)) {}

}  // namespace halvane
