#include "webrtc/socket_factory.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <p2p/base/async_stun_tcp_socket.h>
#include <rtc_base/openssl_adapter.h>
#include <rtc_base/socket_factory.h>

namespace halvane::binding {
namespace {

void trust(X509_STORE* store, const std::string& pem) {
  const std::unique_ptr<BIO, decltype(&BIO_free)> text(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())),
                                                       BIO_free);
  while (X509* certificate = PEM_read_bio_X509(text.get(), nullptr, nullptr, nullptr)) {
    X509_STORE_add_cert(store, certificate);
    X509_free(certificate);
  }
}

bool expectHost(X509_VERIFY_PARAM* check, const std::string& host) {
  return !host.empty() && (X509_VERIFY_PARAM_set1_ip_asc(check, host.c_str()) == 1 ||
                           X509_VERIFY_PARAM_set1_host(check, host.data(), host.size()) == 1);
}

}  // namespace

SocketFactory::SocketFactory(rtc::SocketFactory& sockets, std::vector<std::string> trustedCertificates)
    : BasicPacketSocketFactory(&sockets), sockets_(sockets), trustedCertificates_(std::move(trustedCertificates)) {}

rtc::AsyncPacketSocket* SocketFactory::CreateClientTcpSocket(const rtc::SocketAddress& local,
                                                             const rtc::SocketAddress& remote,
                                                             const rtc::ProxyInfo& proxy, const std::string& userAgent,
                                                             const rtc::PacketSocketTcpOptions& options) {
  if ((options.opts & OPT_TLS) == 0) {
    return BasicPacketSocketFactory::CreateClientTcpSocket(local, remote, proxy, userAgent, options);
  }

  const auto host = remote.hostname().empty() ? remote.ipaddr().ToString() : remote.hostname();
  auto* context = contextFor(host);
  std::unique_ptr<rtc::Socket> socket(sockets_.CreateSocket(local.family(), SOCK_STREAM));
  if (!context || !socket || (socket->Bind(local) < 0 && !local.IsAnyIP())) return nullptr;
  socket->SetOption(rtc::Socket::OPT_NODELAY, 1);

  auto tls = std::make_unique<rtc::OpenSSLAdapter>(socket.release(), context);
  // The handshake itself fails on a bad chain or name. This only skips the adapter's second look at the name, which
  // refuses every certificate that is issued for an IP address.
  tls->SetIgnoreBadCert(true);
  if (tls->StartSSL(host) != 0 || tls->Connect(remote) < 0) return nullptr;
  return new cricket::AsyncStunTCPSocket(tls.release());
}

rtc::OpenSSLSessionCache* SocketFactory::contextFor(const std::string& host) {
  auto& holder = contexts_[host];
  if (holder) return holder.get();

  const std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
  if (context && expectHost(SSL_CTX_get0_param(context.get()), host)) {
    SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
    // The directory is read on demand; parsing the whole bundle would stall the thread that carries all media.
    SSL_CTX_set_default_verify_dir(context.get());
    for (const auto& pem : trustedCertificates_) trust(SSL_CTX_get_cert_store(context.get()), pem);
    holder = std::make_unique<rtc::OpenSSLSessionCache>(rtc::SSL_MODE_TLS, context.get());
  }
  // The end of a PEM text counts as an error, which the next TLS read on this thread would take for its own.
  ERR_clear_error();
  return holder.get();
}

}  // namespace halvane::binding
