#include "ondri_core/connection/data_channel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "records/text_form.h"
#include "runtime/host_observable.h"

namespace halvane {
namespace {

using Packet = DataChannelDataType;

constexpr std::pair<const char*, std::optional<std::string> Packet::*> kTextFields[] = {
    {"conferenceId", &Packet::conferenceId}, {"processId", &Packet::processId},   {"userId", &Packet::userId},
    {"syncData", &Packet::syncData},         {"binaryData", &Packet::binaryData},
};

PacketValue numberOrNull(std::optional<std::int64_t> number) { return number ? PacketValue(*number) : PacketValue(); }

PacketDictionary dictionaryOf(const Packet& packet) {
  PacketDictionary message{{"mType", numberOrNull(packet.mType)}, {"packetType", numberOrNull(packet.packetType)}};
  for (const auto& [key, field] : kTextFields) {
    message[key] = packet.*field ? PacketValue(*(packet.*field)) : PacketValue();
  }
  return message;
}

/// Any number as 32 bits: a whole one keeps its low bits, and a fraction is cut towards zero.
std::optional<std::int32_t> intValueOf(const PacketValue& value) {
  using Limits = std::numeric_limits<std::int32_t>;
  if (const auto* whole = std::get_if<std::int64_t>(&value)) return static_cast<std::int32_t>(*whole);
  const auto* real = std::get_if<double>(&value);
  if (!real || std::isnan(*real)) return std::nullopt;
  return static_cast<std::int32_t>(std::clamp<double>(*real, Limits::min(), Limits::max()));
}

Packet packetOf(PacketDictionary message) {
  Packet packet{.mType = intValueOf(message["type"])};
  if (const auto kind = intValueOf(message["packetType"])) packet.packetType = static_cast<std::int8_t>(*kind);
  for (const auto& [key, field] : kTextFields) {
    if (auto* text = std::get_if<std::string>(&message[key])) packet.*field = std::move(*text);
  }
  return packet;
}

}  // namespace

std::string DataChannelDataType::toString() const {
  auto text = textOf(mType) + " " + textOf(packetType);
  for (const auto& [key, field] : kTextFields) text += " " + textOf(this->*field);
  return text;
}

DataChannel::DataChannel(std::shared_ptr<platform::DataChannel> ios)
    : ios_(std::move(ios)), converter_(DataConversionManager::shared()) {}

void DataChannel::setObserver(DataChannelObserver observer) {
  platform::DataChannelEvents events;
  if (observer.onOpen) {
    events.onStateChange = [channel = std::weak_ptr(ios_),
                            onOpen = std::move(observer.onOpen)](DataChannelState state) {
      // The channel may have closed again while the event was waiting.
      const auto ios = channel.lock();
      if (state == DataChannelState::Open && ios && ios->state() == state) onOpen();
    };
  }
  if (observer.onMessage) {
    events.onMessage = [converter = converter_, onMessage = std::move(observer.onMessage)](std::string bytes) {
      std::optional<PacketDictionary> message;
      callHost([&] { message = converter->decodeDataToMessage(bytes); });
      onMessage(packetOf(std::move(message).value_or(PacketDictionary())));
    };
  }
  ios_->setEvents(std::move(events));
}

bool DataChannel::send(const DataChannelDataType& data) {
  std::optional<std::string> bytes;
  callHost([&] { bytes = converter_->encodeMessageToData(dictionaryOf(data)); });
  return ios_->send(std::move(bytes).value_or(""));
}

}  // namespace halvane
