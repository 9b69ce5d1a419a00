/*
 * Opens a WebSocket session: sends the HTTP upgrade, checks the server's answer and hands the
 * socket to a new, started session. One `TolmWebSocketContent` serves a whole attempt, because the
 * key that goes out in its headers is the one `verify` needs to work out the expected answer.
 */
#include "tolm/kiv/internals/tolm_web_sockets.h"

#include <array>
#include <random>
#include <span>

#include <fmt/format.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include "tolm/kiv/internals/diagnostics.h"

namespace halvane::kiv {
namespace {

constexpr int kSwitchingProtocols = 101;
constexpr std::string_view kAcceptHeader = "Sec-WebSocket-Accept";

std::span<const unsigned char> bytesOf(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

std::string base64(std::span<const unsigned char> bytes) {
  // With room for the NUL that OpenSSL adds.
  std::string text((bytes.size() + 2) / 3 * 4 + 1, '\0');
  // The call returns the length without the NUL, so this trims it. For 16 bytes the buffer has 18
  // / 3 * 4 + 1 = 25 characters, of which 24 stay.
  text.resize(
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(), static_cast<int>(bytes.size())));
  return text;
}

std::string acceptFor(const std::string& key) {
  // The key goes in as its base64 text, not decoded. The 20-byte digest then gives 28 characters.
  const auto salted = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
  std::array<unsigned char, SHA_DIGEST_LENGTH> digest{};
  SHA1(bytesOf(salted).data(), salted.size(), digest.data());
  return base64(digest);
}

}  // namespace

TolmWebSocketContent::TolmWebSocketContent() {
  std::random_device random("/dev/urandom");
  // Two 32-bit numbers as eight hex digits each make the 16 bytes that a WebSocket key must have.
  // Without the zero padding a small number would make the key too short.
  key_ = base64(bytesOf(fmt::format("{:08x}{:08x}", random(), random())));
}

platform::Pairs TolmWebSocketContent::headers() const {
  return {{"Upgrade", "websocket"},
          {"Connection", "Upgrade"},
          {"Sec-WebSocket-Key", key_},
          {"Sec-WebSocket-Version", "13"},
          {"x-kiv-lifetime", "0"}};
}

void TolmWebSocketContent::verify(const platform::UpgradeResponse& response) const {
  if (response.status != kSwitchingProtocols) {
    throw OndriMeetingsClientException(
        fmt::format("Handshake exception, expected status code {} but was {}", kSwitchingProtocols, response.status));
  }
  const auto received = platform::headerValue(response.headers, kAcceptHeader);
  if (!received) throw OndriMeetingsClientException(fmt::format("Server should specify header {}", kAcceptHeader));
  if (const auto expected = acceptFor(key_); *received != expected) {
    throw OndriMeetingsClientException(
        fmt::format("Failed to verify server accept header. Expected: {}, received: {}", expected, *received));
  }
}

Task<std::shared_ptr<TolmWebSocketSession>> TolmWebSockets::tolmSession(ConnectRequest request) const {
  const auto address = request.toString();
  trace("Sending Tolm request {}", address);

  const TolmWebSocketContent content;
  platform::UpgradeRequest upgrade{.server = request.server, .target = request.target(), .headers = content.headers()};
  upgrade.headers.emplace_back("User-Agent", request.userAgent);
  auto socket = std::make_unique<platform::WebSocket>();
  const auto response = co_await withTimeout(request.timeout, socket->upgrade(std::move(upgrade)));
  // Called before the check, so a refused upgrade counts as answered too. A time-out or a failed
  // upgrade throws above and never gets here.
  onResponse_();
  content.verify(response);

  trace("Receive websocket session from {}: WebSocket@{}", address, fmt::ptr(socket.get()));
  // Until this line the local pointer owns the socket, so any exception above destroys it. The
  // trace comes first because the move leaves the pointer null.
  auto session = std::make_shared<TolmWebSocketSession>(scope_, std::move(socket));
  session->start();
  co_return session;
}

}  // namespace halvane::kiv
