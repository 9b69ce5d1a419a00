#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <halvane/exception.h>

#include "platform/websocket/frame.h"

struct wslay_frame_context;

namespace halvane::platform {

inline constexpr std::uint64_t kMaxFrameSize = 16 << 20;

/// The peer sent something for which the connection must be closed with `reason`.
struct FrameError : OndriMeetingsClientException {
  explicit FrameError(CloseReason why) : OndriMeetingsClientException(why.message), reason(std::move(why)) {}

  CloseReason reason;
};

/// Throws a `FrameError` if `size` exceeds `limit`.
void checkMaxFrameSize(std::uint64_t size, std::uint64_t limit);

/// The bytes of a client's frame, under a fresh mask.
std::string encodeFrame(const Frame& frame);

/// Finds a server's frames in its bytes, however those are split.
class FrameDecoder {
 public:
  FrameDecoder();
  FrameDecoder(const FrameDecoder&) = delete;

  void feed(std::string_view bytes);
  /// The next frame, or nothing until more bytes are fed. Throws `FrameError`, for an oversized frame before its data
  /// are gathered.
  std::optional<Frame> next();

 private:
  Frame::Kind kindOf(std::uint8_t opcode, bool fin);

  std::shared_ptr<wslay_frame_context> context_;
  std::string input_;
  std::size_t consumed_ = 0;
  std::optional<Frame> partial_;
  /// The kind of the message whose final fragment is still to come.
  std::optional<Frame::Kind> unfinished_;
};

}  // namespace halvane::platform
