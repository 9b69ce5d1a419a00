/*
 * Speaks HTTP/1.1 and WebSocket by hand over an OpenSSL connection, so that tests can check exact
 * bytes. Everything rests on a blocking read that comes back short only at the end of the
 * connection. The parsers consume no more than the message they return, which lets responses and
 * frames follow each other on one connection.
 */
#include "tests/standin/raw_client.h"

#include <csignal>
#include <stdexcept>

#include <fmt/format.h>
#include <openssl/ssl.h>

namespace halvane::test {

RawClient::RawClient(const standin::HttpsServer& server) {
  // Writing to a connection that the server has closed would otherwise end the whole test process.
  // The setting holds process-wide.
  std::signal(SIGPIPE, SIG_IGN);
  // The connection takes its own reference to the context, and the context's store one to the
  // certificate, so these local owners may let go on return.
  const std::shared_ptr<SSL_CTX> context(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
  const std::shared_ptr<BIO> pem(BIO_new_mem_buf(server.certificatePem().c_str(), -1), BIO_free);
  const std::shared_ptr<X509> certificate(PEM_read_bio_X509(pem.get(), nullptr, nullptr, nullptr), X509_free);
  X509_STORE_add_cert(SSL_CTX_get_cert_store(context.get()), certificate.get());
  X509_VERIFY_PARAM_set1_host(SSL_CTX_get0_param(context.get()), "meet.example.test", 0);
  SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);

  connection_.reset(BIO_new_ssl_connect(context.get()), BIO_free_all);
  BIO_set_conn_hostname(connection_.get(), fmt::format("127.0.0.1:{}", server.port()).c_str());
  if (BIO_do_handshake(connection_.get()) != 1) throw std::runtime_error("No TLS connection");
}

void RawClient::write(const std::string& bytes) {
  BIO_write(connection_.get(), bytes.data(), static_cast<int>(bytes.size()));
}

std::string RawClient::read(std::size_t count) {
  std::string bytes(count, '\0');
  std::size_t filled = 0;
  // One read may yield less than asked for, so this continues until the count is reached or the
  // connection ends.
  for (std::size_t got = 0; filled < count && BIO_read_ex(connection_.get(), &bytes[filled], count - filled, &got);) {
    filled += got;
  }
  return bytes.substr(0, filled);
}

std::string RawClient::readThrough(const std::string& end) {
  std::string bytes;
  while (!bytes.ends_with(end)) {
    // Single bytes keep whatever follows the end mark, such as a body or a frame, unread for the
    // next call.
    const auto byte = read(1);
    if (byte.empty()) throw std::runtime_error("The connection ended");
    bytes += byte;
  }
  return bytes;
}

void RawClient::send(const standin::Request& request) {
  auto text = fmt::format("{} {} HTTP/1.1\r\nHost: meet.example.test\r\nContent-Length: {}\r\n", request.method,
                          request.target, request.body.size());
  for (const auto& [name, value] : request.headers) text += fmt::format("{}: {}\r\n", name, value);
  write(text + "\r\n" + request.body);
}

standin::Response RawClient::receive() {
  const std::string lengthName = "Content-Length: ";
  const auto head = readThrough("\r\n\r\n");
  const auto length = head.find(lengthName);
  // Conversion starts at the first space and stops after the digits, so "HTTP/1.1 503 ..." gives
  // 503. Without a length, as in a 101 reply, the body stays empty and later frames remain unread.
  return {.status = std::stoi(head.substr(head.find(' '))),
          .body = read(length == head.npos ? 0 : std::stoul(head.substr(length + lengthName.size())))};
}

void RawClient::upgrade(const std::string& target) {
  send({.method = "GET",
        .target = target,
        .headers = {{"Upgrade", "websocket"},
                    {"Connection", "Upgrade"},
                    {"Sec-WebSocket-Key", "dGhlIHNhbXBsZSBub25jZQ=="},
                    {"Sec-WebSocket-Version", "13"}}});
}

// The length shares its byte with the mask bit 0x80, so the payload may have at most 125 bytes;
// "hi" gives 0x82.
void RawClient::sendFrame(char first, const std::string& payload) {
  // A mask of zeros leaves the payload as it is.
  write(std::string{first, static_cast<char>(0x80 | payload.size()), 0, 0, 0, 0} + payload);
}

std::string RawClient::receiveFrame() {
  // At the end of the connection the read is empty, and at(0) throws instead of yielding a false
  // byte.
  const auto byte = [this] { return static_cast<unsigned char>(read(1).at(0)); };
  byte();
  std::size_t length = byte();
  // 126 announces a two-byte length, high byte first: 0x01 0x2c means 300.
  if (length == 126) {
    length = byte();
    length = length << 8 | byte();
  }
  return read(length);
}

}  // namespace halvane::test
