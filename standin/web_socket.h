#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "standin/http.h"
#include "standin/loop.h"
#include "standin/monitor.h"

namespace halvane::standin {

class TlsConnection;

/// A whole message or a control frame from the client.
struct Frame {
  enum class Kind { Text, Binary, Ping, Pong, Close };

  Kind kind = Kind::Text;
  std::string payload;  ///< For a close, its reason.
  int closeCode = 0;    ///< 0 when the close has none.

  bool operator==(const Frame&) const = default;
};

/// The server's end of a WebSocket. It answers pings and closes by itself. Any thread may use it, even after the
/// server has ended; what is sent leaves in the order of the calls.
class WebSocket : public std::enable_shared_from_this<WebSocket> {
 public:
  /// Called on the server's thread. With `frame` set, the frames go there and are not kept.
  struct Listener {
    std::function<void(const Frame&)> frame;
    std::function<void()> ended;
  };

  WebSocket(std::shared_ptr<Loop> loop, Request request, Listener listener);

  /// The request that opened it.
  const Request& request() const { return request_; }

  void sendText(std::string text);
  void sendBinary(std::string bytes);
  void sendPing(std::string payload = "");
  void sendPong(std::string payload = "");
  /// Sends `bytes` without framing, for fragments and for broken frames.
  void sendRaw(std::string bytes);
  /// Starts the closing handshake.
  void close(int code = 1000, std::string reason = "");
  /// Ends the connection without a close frame.
  void cut();
  /// Keeps the connection open and still reads, but sends nothing more: no pong, and no answer to a close.
  void fallSilent();

  /// Everything received so far.
  std::vector<Frame> frames() const;
  /// Waits for the frame after the one that the last call gave.
  Frame nextFrame();
  /// Waits for the next frame of this kind, passing over the others.
  Frame nextFrame(Frame::Kind kind);
  std::string nextText() { return nextFrame(Frame::Kind::Text).payload; }

  bool hasEnded() const;
  void waitUntilEnded();

 private:
  friend class Exchange;
  class Session;

  struct Received {
    std::vector<Frame> frames;
    std::size_t taken = 0;
    bool ended = false;
  };

  /// Answers the upgrade on `connection`, or ends at once when there is none. On the loop.
  void open(std::shared_ptr<TlsConnection> connection);
  void enqueue(std::function<void(Session&)> step);
  void receive(Frame frame);
  void end();

  std::shared_ptr<Loop> loop_;
  Request request_;
  Listener listener_;
  std::weak_ptr<Session> session_;
  Monitor<Received> received_;
};

}  // namespace halvane::standin
