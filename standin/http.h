#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace halvane::standin {

/// Names with their values, in the order in which they travel.
using Pairs = std::vector<std::pair<std::string, std::string>>;

/// A request as it arrived.
struct Request {
  std::string method;
  std::string target;  ///< Path and query, still percent-encoded.
  Pairs headers;
  std::string body;
  int connection = 0;      ///< Counts the server's TCP connections from 1.
  std::string serverName;  ///< The name asked for in the TLS handshake.

  /// The target without its query, still percent-encoded.
  std::string path() const;
  /// The decoded query.
  Pairs parameters() const;
  std::optional<std::string> parameter(std::string_view name) const;
  /// The first header of that name, in any case.
  std::optional<std::string> header(std::string_view name) const;
  bool isUpgrade() const;
};

/// Picks requests. An empty matcher picks all. It runs under the server's lock and must not call the server.
using Matcher = std::function<bool(const Request&)>;

/// Picks the requests whose path ends in `suffix`.
Matcher pathEndsWith(std::string suffix);

/// Picks the requests for a WebSocket.
Matcher upgrades();

enum class Delivery {
  Whole,      ///< The connection stays open for the next request.
  Closing,    ///< The connection is closed after the answer.
  Truncated,  ///< The whole length is announced, half the body is sent, and the connection is closed.
  Stalled,    ///< The whole length is announced, half the body is sent, and the connection stays open.
  Raw,        ///< Only `body` is sent, in place of an HTTP answer, and the connection is closed.
  Dropped,    ///< The connection is cut without an answer.
  Silent,     ///< Nothing is sent. The exchange can still be answered later.
};

struct Response {
  int status = 200;
  Pairs headers;  ///< "Content-Length" is added.
  std::string body;
  Delivery delivery = Delivery::Whole;

  static Response json(std::string body, int status = 200);
  static Response dropped() { return {.delivery = Delivery::Dropped}; }
  static Response silence() { return {.delivery = Delivery::Silent}; }
  /// An answer to an upgrade with this "Sec-WebSocket-Accept", or with none, in place of the right one.
  static Response corruptUpgrade(std::optional<std::string> accept);
};

}  // namespace halvane::standin
