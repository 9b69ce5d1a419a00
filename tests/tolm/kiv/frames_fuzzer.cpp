#include <cstdint>
#include <cstdlib>

#include "platform/websocket/http_head.h"
#include "records/text_form.h"
#include "tolm/kiv/internals/incoming.h"

using namespace halvane;
using platform::Frame;

namespace {

void interpret(const Frame& frame) {
  // The client echoes a server's close, which must never fail.
  if (const auto reason = frame.closeReason()) platform::encodeFrame(Frame::close(*reason));
  if (frame.kind != Frame::Kind::TEXT) return;
  try {
    for (const auto& message : kiv::sortBatch(decodeKivBatch(frame.data)).others) {
      textOf(message);
      kiv::SystemMessage::of(message);
    }
  } catch (const OndriMeetingsClientException&) {
  }
}

std::vector<Frame> messagesIn(std::string_view bytes, std::size_t step) {
  platform::FrameDecoder decoder;
  kiv::FrameAssembler assembler;
  std::vector<Frame> messages;
  try {
    for (std::size_t at = 0; at < bytes.size(); at += step) {
      decoder.feed(bytes.substr(at, step));
      while (auto frame = decoder.next()) {
        if (auto whole = assembler.add(std::move(*frame))) messages.push_back(std::move(*whole));
      }
    }
  } catch (const platform::FrameError&) {
  }
  return messages;
}

}  // namespace

// Whatever a server sends is either refused with one of our own errors or read, and alike however it is split.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    platform::takeHead(bytes);
  } catch (const platform::TransportError&) {
  }
  const auto messages = messagesIn(bytes, bytes.size());
  if (messages != messagesIn(bytes, 3)) std::abort();
  for (const auto& message : messages) interpret(message);
  return 0;
}
