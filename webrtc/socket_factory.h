#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <p2p/base/basic_packet_socket_factory.h>
#include <rtc_base/openssl_session_cache.h>

namespace halvane::binding {

/// The sockets of one connection. TURN over TLS trusts the system's certificates and the given ones. The package's own
/// check knows only a built-in list of roots, and shows a custom verifier one certificate at a time, without its chain.
class SocketFactory final : public rtc::BasicPacketSocketFactory {
 public:
  SocketFactory(rtc::SocketFactory& sockets, std::vector<std::string> trustedCertificates);

  rtc::AsyncPacketSocket* CreateClientTcpSocket(const rtc::SocketAddress& local, const rtc::SocketAddress& remote,
                                                const rtc::ProxyInfo& proxy, const std::string& userAgent,
                                                const rtc::PacketSocketTcpOptions& options) override;

 private:
  /// Holds a TLS context that accepts only that host. Null when there can be none.
  rtc::OpenSSLSessionCache* contextFor(const std::string& host);

  rtc::SocketFactory& sockets_;
  const std::vector<std::string> trustedCertificates_;
  std::map<std::string, std::unique_ptr<rtc::OpenSSLSessionCache>> contexts_;
};

}  // namespace halvane::binding
