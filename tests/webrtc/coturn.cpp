#include "tests/webrtc/coturn.h"

#include <fstream>
#include <random>

#include <fmt/format.h>

#include "tests/webrtc/loopback_socket.h"

namespace halvane::test {
namespace {

/// coturn cannot be handed a socket. The port lies below those that the system gives out, so that no other test gets
/// it while the server is not listening.
std::uint16_t freePort() {
  std::random_device random;
  while (true) {
    const auto port = std::uniform_int_distribution<std::uint16_t>(10'000, 32'000)(random);
    if (LoopbackSocket(SOCK_STREAM).bindTo(port) && LoopbackSocket(SOCK_DGRAM).bindTo(port)) return port;
  }
}

}  // namespace

Coturn::Coturn(const std::string& certifiedName)
    : certificate_(standin::makeCertificate({certifiedName})), port_(freePort()) {
  std::ofstream(daemon_.directory() / "certificate.pem") << certificate_.pem;
  std::ofstream(daemon_.directory() / "key.pem") << certificate_.privateKeyPem;
  start();
}

std::string Coturn::url(TurnTransport transport) const {
  if (transport == TurnTransport::Tls) return fmt::format("turns:localhost:{}?transport=tcp", port_);
  return fmt::format("turn:127.0.0.1:{}?transport={}", port_, transport == TurnTransport::Udp ? "udp" : "tcp");
}

IceServer Coturn::iceServer(TurnTransport transport) const {
  return {.urls = {url(transport)}, .userName = kUserName, .credential = kCredential};
}

void Coturn::start() {
  const auto file = [this](const char* name) { return (daemon_.directory() / name).string(); };
  // One port serves all three transports: coturn recognises TLS by its first bytes.
  daemon_.start(
      {"turnserver", "-n", "--listening-ip=127.0.0.1", "--relay-ip=127.0.0.1", "--allow-loopback-peers",
       fmt::format("--listening-port={}", port_), fmt::format("--tls-listening-port={}", port_), "--lt-cred-mech",
       "--realm=halvane.test", fmt::format("--user={}:{}", kUserName, kCredential), "--cert=" + file("certificate.pem"),
       "--pkey=" + file("key.pem"), "--db=" + file("users.db"), "--pidfile=" + file("pid"), "--log-file=stdout",
       "--relay-threads=1", "--no-cli", "--no-dtls", "--no-rfc5780"},
      [this] { return LoopbackSocket(SOCK_STREAM).connectTo(port_); });
}

}  // namespace halvane::test
