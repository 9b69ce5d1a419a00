#include "platform/websocket/web_socket.h"

namespace halvane::platform {
namespace {

constexpr std::size_t kQueuedFrames = 10;
constexpr Duration kCloseWait = 2s;

}  // namespace

Task<UpgradeResponse> WebSocket::upgrade(UpgradeRequest request) {
  auto head = writeHead(request);
  co_await stream_.connect(request.server);
  stream_.write(std::move(head));

  for (std::string received;;) {
    const auto bytes = co_await stream_.read();
    if (bytes.empty()) throw TransportError("The connection ended before the upgrade was answered");
    if (auto response = takeHead(received += bytes)) {
      decoder_.feed(received);
      co_return std::move(*response);
    }
  }
}

Task<std::optional<Frame>> WebSocket::receive() {
  auto frame = decoder_.next();
  for (; !frame; frame = decoder_.next()) {
    const auto bytes = co_await stream_.read();
    if (bytes.empty()) co_return std::nullopt;
    decoder_.feed(bytes);
  }
  if (frame->kind == Frame::Kind::PING) {
    send({.kind = Frame::Kind::PONG, .data = frame->data});
    co_await waitForRoom();
  }
  co_return frame;
}

void WebSocket::send(const Frame& frame) {
  if (!isClosed_) stream_.write(encodeFrame(frame));
}

Task<> WebSocket::waitForRoom() { return stream_.drainTo(kQueuedFrames); }

void WebSocket::close(const CloseReason& reason) {
  send(Frame::close(reason.maySend() ? reason : CloseReason()));
  isClosed_ = true;
  stream_.finish(kCloseWait);
}

}  // namespace halvane::platform
