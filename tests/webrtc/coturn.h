#pragma once

#include <cstdint>
#include <string>

#include "platform/media/signaling.h"
#include "standin/certificate.h"
#include "tests/webrtc/daemon.h"

namespace halvane::test {

enum class TurnTransport { Udp, Tcp, Tls };

/// A real coturn on loopback, running from construction on.
class Coturn {
 public:
  static constexpr const char* kUserName = "relay-user";
  static constexpr const char* kCredential = "relay-secret";

  /// The URL for TLS names "localhost", so a certificate for any other name fails the check.
  explicit Coturn(const std::string& certifiedName = "localhost");

  std::string url(TurnTransport transport = TurnTransport::Udp) const;
  IceServer iceServer(TurnTransport transport = TurnTransport::Udp) const;
  const std::string& certificatePem() const { return certificate_.pem; }

  /// As in a crash: every allocation is lost, and no client is told.
  void stop() { daemon_.stop(); }
  /// Starts again on the same port.
  void start();

 private:
  const standin::Certificate certificate_;
  const std::uint16_t port_;
  Daemon daemon_;
};

}  // namespace halvane::test
