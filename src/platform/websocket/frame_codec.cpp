/*
 * Turns frames into masked bytes and a server's bytes back into frames, with wslay handling the
 * wire format through callbacks. `feed` stores bytes, and `next` lets wslay pull them and gathers
 * the pieces of one frame in `partial_`. One `feed` may complete several frames, so `next` is to
 * be called until it returns nothing. A breach of the protocol found on the way becomes a
 * `FrameError` with the code to close with.
 */
#include "platform/websocket/frame_codec.h"

#include <algorithm>
#include <array>
#include <new>
#include <utility>

#include <fmt/format.h>
#include <openssl/rand.h>
#include <wslay/wslay.h>

namespace halvane::platform {
namespace {

/// In the order of `Frame::Kind`.
constexpr std::array<std::uint8_t, 5> kOpcodes{WSLAY_TEXT_FRAME, WSLAY_BINARY_FRAME, WSLAY_CONNECTION_CLOSE, WSLAY_PING,
                                               WSLAY_PONG};

std::shared_ptr<wslay_frame_context> makeContext(const wslay_frame_callbacks& callbacks, void* user) {
  wslay_frame_context_ptr context = nullptr;
  if (wslay_frame_context_init(&context, &callbacks, user) != 0) throw std::bad_alloc();
  return {context, wslay_frame_context_free};
}

[[noreturn]] void refuse(std::string problem) { throw FrameError({CloseReason::kProtocolError, std::move(problem)}); }

}  // namespace

void checkMaxFrameSize(std::uint64_t size, std::uint64_t limit) {
  if (size <= limit) return;
  throw FrameError({CloseReason::kTooBig, fmt::format("Frame is too big: {}. Max size is {}", size, limit)});
}

std::string encodeFrame(const Frame& frame) {
  constexpr wslay_frame_callbacks kCallbacks{
      .send_callback = [](const std::uint8_t* data, std::size_t size, int, void* out) -> ssize_t {
        static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), size);
        return static_cast<ssize_t>(size);
      },
      .genmask_callback = [](std::uint8_t* mask, std::size_t size,
                             void*) { return RAND_bytes(mask, static_cast<int>(size)) == 1 ? 0 : -1; },
  };
  wslay_frame_iocb whole{.fin = frame.fin,
                         .opcode = kOpcodes.at(static_cast<std::size_t>(frame.kind)),
                         .payload_length = frame.data.size(),
                         .mask = 1,
                         .data = reinterpret_cast<const std::uint8_t*>(frame.data.data()),
                         .data_length = frame.data.size()};
  std::string bytes;
  // wslay counts payload bytes only, so an empty frame gives 0 and passes; a failed mask gives a
  // negative number.
  if (wslay_frame_send(makeContext(kCallbacks, &bytes).get(), &whole) != std::ssize(frame.data)) {
    throw OndriMeetingsClientException("Failed to send frame");
  }
  return bytes;
}

FrameDecoder::FrameDecoder() {
  const auto supply = [](std::uint8_t* buffer, std::size_t room, int, void* decoder) -> ssize_t {
    auto& self = *static_cast<FrameDecoder*>(decoder);
    // Copies no more than wslay has room for. With no input left it returns 0, which wslay reports
    // as WSLAY_ERR_WANT_READ.
    const auto count = self.input_.copy(reinterpret_cast<char*>(buffer), room, self.consumed_);
    self.consumed_ += count;
    return static_cast<ssize_t>(count);
  };
  // The context keeps `this`, so a decoder must stay where it was built.
  context_ = makeContext({.recv_callback = supply}, this);
}

// Drops what wslay has already taken, then appends, so unread bytes stay in front.
void FrameDecoder::feed(std::string_view bytes) { input_.erase(0, std::exchange(consumed_, 0)).append(bytes); }

std::optional<Frame> FrameDecoder::next() {
  for (;;) {
    wslay_frame_iocb piece{};
    const auto result = wslay_frame_recv(context_.get(), &piece);
    if (result == WSLAY_ERR_WANT_READ) {
      // wslay can also want more while input is left, when its own buffer held just a part of a
      // header.
      if (consumed_ == input_.size()) return std::nullopt;
      continue;
    }
    if (result < 0) refuse("Malformed frame");

    // These checks and `kindOf`, which changes `unfinished_`, must run once per frame, so later
    // pieces skip them.
    if (!partial_) {
      if (piece.mask) refuse("Masked frame from the server");
      if (piece.rsv) refuse("Reserved bits without an extension");
      checkMaxFrameSize(piece.payload_length, kMaxFrameSize);
      partial_ = Frame{.kind = kindOf(piece.opcode, piece.fin), .fin = piece.fin != 0};
      // Comes after the size check, so a claimed length cannot reserve more than `kMaxFrameSize`.
      partial_->data.reserve(piece.payload_length);
    }
    partial_->data.append(reinterpret_cast<const char*>(piece.data), piece.data_length);
    // `payload_length` is the whole frame's and `data_length` this piece's: a frame of 10 bytes
    // may come as 4 and 6. An empty frame is complete at once.
    if (partial_->data.size() == piece.payload_length) return std::exchange(partial_, std::nullopt);
  }
}

// A text frame without `fin`, a ping and a final continuation give TEXT, PING and TEXT: the ping
// leaves `unfinished_` alone, and the final fragment clears it.
Frame::Kind FrameDecoder::kindOf(std::uint8_t opcode, bool fin) {
  if (opcode == WSLAY_CONTINUATION_FRAME) {
    if (!unfinished_) refuse("Continuation without a first fragment");
    return fin ? *std::exchange(unfinished_, std::nullopt) : *unfinished_;
  }
  const auto known = std::ranges::find(kOpcodes, opcode);
  if (known == kOpcodes.end()) refuse("Unknown opcode");
  const auto kind = static_cast<Frame::Kind>(known - kOpcodes.begin());
  if (!wslay_is_ctrl_frame(opcode)) {
    if (unfinished_) refuse("New message inside a fragmented one");
    if (!fin) unfinished_ = kind;
  }
  return kind;
}

}  // namespace halvane::platform
