/*
 * Writes the request that opens a WebSocket and reads the status and headers of the answer.
 * `takeHead` can be called again as bytes arrive, until the blank line is in; it then removes the
 * head and leaves what follows, which may already be frames.
 */
#include "platform/websocket/http_head.h"

#include <algorithm>

#include <fmt/format.h>

#include "support/text.h"

namespace halvane::platform {
namespace {

using namespace std::string_view_literals;

constexpr auto kLineEnd = "\r\n"sv;
constexpr auto kHeadEnd = "\r\n\r\n"sv;
constexpr std::size_t kMaxHeadSize = 64 << 10;

std::string_view takeLine(std::string_view& text) {
  const auto line = text.substr(0, text.find(kLineEnd));
  // The last line has no line end behind it, so the step is capped at what is left.
  text.remove_prefix(std::min(text.size(), line.size() + kLineEnd.size()));
  return line;
}

int statusOf(std::string_view line) {
  // "HTTP/1.1 101 Switching Protocols" yields "101"; the cap keeps `substr` from throwing on a
  // shorter line.
  const auto rest = line.substr(std::min(line.size(), "HTTP/1.1 "sv.size()));
  const auto status = parseNumber<int>(rest.substr(0, rest.find(' ')));
  if (!line.starts_with("HTTP/1.") || !status) throw TransportError("The server did not answer in HTTP");
  return *status;
}

}  // namespace

std::string writeHead(const UpgradeRequest& request) {
  const auto& [host, port] = request.server;
  if (!isHostName(host)) throw TransportError("The socket's host is not a host name");
  if (!request.target.starts_with('/') || request.target.find_first_of(" \r\n\0"sv) != std::string::npos) {
    throw TransportError("The socket's path is not valid");
  }
  checkHeaders(request.headers);

  auto head = fmt::format("GET {} HTTP/1.1\r\nHost: {}", request.target, host);
  if (port != 443) head += fmt::format(":{}", port);
  for (const auto& [name, text] : request.headers) head += fmt::format("\r\n{}: {}", name, text);
  return head += kHeadEnd;
}

std::optional<UpgradeResponse> takeHead(std::string& bytes) {
  const auto size = bytes.find(kHeadEnd);
  // Without an end, `size` is `npos` and the bytes so far count instead, so an endless head is
  // refused once more than 65536 have gathered.
  if (std::min(size, bytes.size()) > kMaxHeadSize) {
    throw TransportError("The head of the server's answer is too long");
  }
  if (size == std::string::npos) return std::nullopt;

  std::string_view head(bytes.data(), size);
  UpgradeResponse response{.status = statusOf(takeLine(head))};
  while (!head.empty()) {
    const auto line = takeLine(head);
    const auto colon = line.find(':');
    if (colon != line.npos) response.headers.emplace_back(line.substr(0, colon), trimmed(line.substr(colon + 1)));
  }
  // Comes last, as `head` looks into `bytes`; if parsing throws, they are untouched.
  bytes.erase(0, size + kHeadEnd.size());
  return response;
}

}  // namespace halvane::platform
