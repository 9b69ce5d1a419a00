#pragma once

#include <optional>

#include "platform/websocket/frame_codec.h"
#include "platform/websocket/http_head.h"
#include "platform/websocket/tls_stream.h"

namespace halvane::platform {

/// A client's WebSocket over TLS, frame by frame. It is used from one strand and outlives the tasks that await it.
/// Dropping it without `close` cuts the connection.
class WebSocket {
 public:
  /// Connects, sends `request` and reads the head of the answer, which the caller judges. Once, before anything else.
  Task<UpgradeResponse> upgrade(UpgradeRequest request);

  /// The next frame, or nothing once the connection has ended. A ping has already been answered. Throws `FrameError`.
  Task<std::optional<Frame>> receive();

  /// Queues `frame`, which leaves even if the socket is closed and dropped next. After `close` it does nothing.
  void send(const Frame& frame);
  /// Waits while more than ten frames are queued.
  Task<> waitForRoom();

  /// Sends a close frame behind the queued ones, and leaves the peer two seconds to hang up. A reason that must not
  /// be sent gives way to a normal one. Only the first call counts, and it does not wait.
  void close(const CloseReason& reason);

 private:
  TlsStream stream_;
  FrameDecoder decoder_;
  bool isClosed_ = false;
};

}  // namespace halvane::platform
