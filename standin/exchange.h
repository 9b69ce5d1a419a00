#pragma once

#include <functional>
#include <memory>

#include "standin/http.h"
#include "standin/loop.h"
#include "standin/monitor.h"
#include "standin/web_socket.h"

namespace halvane::standin {

class TlsConnection;

/// A request and the right to answer it, now or later. Any thread may use it, even after the server has ended.
/// Only the first answer counts, and one to a client that has gone is lost.
class Exchange : public std::enable_shared_from_this<Exchange> {
 public:
  using Handler = std::function<void(const std::shared_ptr<Exchange>&)>;

  /// Reads the requests of `connection` one after another and hands each to `handler`. On the loop.
  static void serve(std::shared_ptr<Loop> loop, std::shared_ptr<TlsConnection> connection, Handler handler);

  Exchange(std::shared_ptr<Loop> loop, std::shared_ptr<TlsConnection> connection, Handler handler, Request request);

  const Request& request() const { return request_; }

  void respond(Response response);
  /// Accepts the request as an upgrade to a WebSocket.
  std::shared_ptr<WebSocket> accept(WebSocket::Listener listener = {});

  /// Whether the connection ended before the request was answered.
  bool isAbandoned() const;
  void waitUntilAbandoned();

 private:
  class Reader;

  void watch();
  void deliver(const Response& response);

  std::shared_ptr<Loop> loop_;
  std::shared_ptr<TlsConnection> connection_;  ///< Until the request is answered or abandoned.
  Handler handler_;
  Request request_;
  Monitor<bool> abandoned_;
};

}  // namespace halvane::standin
