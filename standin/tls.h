#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <boost/system/error_code.hpp>

#include "standin/certificate.h"
#include "standin/loop.h"

namespace halvane::standin {

/// The server's end of a TLS connection. It lives on the loop.
class TlsConnection {
 public:
  using Done = std::function<void(boost::system::error_code, std::size_t)>;

  virtual ~TlsConnection() = default;

  virtual int number() const = 0;
  virtual std::string serverName() = 0;

  virtual void read(void* data, std::size_t size, Done done) = 0;
  /// Writes all of `bytes`, after the writes before it.
  virtual void write(std::string bytes, Done done = {}) = 0;
  /// Calls `ended` if the peer hangs up or speaks before the next read or write.
  virtual void watch(std::function<void()> ended) = 0;
  /// From now on nothing leaves, though every write succeeds, and `close` leaves the closing to the peer.
  virtual void mute() = 0;
  /// Ends the connection in good order, after the queued writes. No read may be pending.
  virtual void close(Done done = {}) = 0;
  /// Ends the connection at once, without a word to the TLS peer.
  virtual void cut() = 0;
};

/// Accepts TLS connections on a loopback port. It lives on the loop, and cuts its connections when it ends.
class TlsListener {
 public:
  using Accepted = std::function<void(std::shared_ptr<TlsConnection>)>;

  TlsListener(Loop& loop, const Certificate& certificate, Accepted accepted);
  ~TlsListener();

  std::uint16_t port() const;
  int connectionCount() const;
  void cutConnections();
  /// While false, every new connection is cut before its handshake.
  void setAccepting(bool accepting);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace halvane::standin
