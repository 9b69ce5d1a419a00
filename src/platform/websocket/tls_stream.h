#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <halvane/platform.h>

#include "runtime/clock.h"

namespace halvane::platform {

/// A TLS connection that follows the platform's connect-to map and verifies the server's chain and name.
/// It is used from one strand and outlives the tasks that await it. Dropping it cuts the connection, unless `finish`
/// has been called.
class TlsStream {
 public:
  TlsStream();
  TlsStream(const TlsStream&) = delete;
  ~TlsStream();

  /// Once, before anything else. It has no time limit of its own.
  Task<> connect(Endpoint server);

  /// Some bytes, or none once the connection has ended in any way. One task at a time.
  Task<std::string> read();

  /// Queues `bytes`, which then leave whatever becomes of the caller. A failure ends the connection.
  void write(std::string bytes);
  /// Waits until no more than `count` writes are queued.
  Task<> drainTo(std::size_t count);

  /// Sends what is queued and discards what arrives, until the peer hangs up or `limit` has passed. Does not wait.
  void finish(Duration limit);

 private:
  class Connection;
  std::shared_ptr<Connection> connection_;
  bool isFinishing_ = false;
};

}  // namespace halvane::platform
