#include "standin/exchange.h"

#include <array>
#include <limits>

#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "standin/tls.h"

namespace halvane::standin {
namespace {

namespace http = boost::beast::http;
using boost::system::error_code;

std::string headOf(const Response& response) {
  const auto reason = http::obsolete_reason(static_cast<http::status>(response.status));
  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + std::string(reason) + "\r\n";
  for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
  if (response.status >= 200) head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  if (response.delivery == Delivery::Closing) head += "Connection: close\r\n";
  return head + "\r\n";
}

std::string bytesOf(const Response& response) {
  if (response.delivery == Delivery::Raw) return response.body;
  const bool halved = response.delivery == Delivery::Truncated || response.delivery == Delivery::Stalled;
  return headOf(response).append(response.body, 0, halved ? response.body.size() / 2 : std::string::npos);
}

}  // namespace

/// Reads one request.
class Exchange::Reader : public std::enable_shared_from_this<Reader> {
 public:
  Reader(std::shared_ptr<Loop> loop, std::shared_ptr<TlsConnection> connection, Handler handler)
      : loop_(std::move(loop)), connection_(std::move(connection)), handler_(std::move(handler)) {
    parser_.eager(true);
    parser_.header_limit(1 << 20);
    parser_.body_limit(std::numeric_limits<std::uint64_t>::max());
  }

  void readMore() {
    connection_->read(chunk_.data(), chunk_.size(), [self = shared_from_this()](error_code error, std::size_t count) {
      if (!error) self->parse(count);
    });
  }

 private:
  void parse(std::size_t count) {
    unparsed_.append(chunk_.data(), count);
    error_code error;
    unparsed_.erase(0, parser_.put(boost::asio::buffer(unparsed_), error));
    if (error && error != http::error::need_more) return;
    if (!parser_.is_done()) return readMore();

    auto& message = parser_.get();
    Request request{.method = std::string(message.method_string()),
                    .target = std::string(message.target()),
                    .body = std::move(message.body()),
                    .connection = connection_->number(),
                    .serverName = connection_->serverName()};
    for (const auto& field : message) request.headers.emplace_back(field.name_string(), field.value());
    const auto exchange = std::make_shared<Exchange>(loop_, connection_, handler_, std::move(request));
    exchange->watch();
    handler_(exchange);
  }

  std::shared_ptr<Loop> loop_;
  std::shared_ptr<TlsConnection> connection_;
  Handler handler_;
  http::request_parser<http::string_body> parser_;
  std::array<char, 16384> chunk_{};
  std::string unparsed_;
};

void Exchange::serve(std::shared_ptr<Loop> loop, std::shared_ptr<TlsConnection> connection, Handler handler) {
  std::make_shared<Reader>(std::move(loop), std::move(connection), std::move(handler))->readMore();
}

Exchange::Exchange(std::shared_ptr<Loop> loop, std::shared_ptr<TlsConnection> connection, Handler handler,
                   Request request)
    : loop_(std::move(loop)),
      connection_(std::move(connection)),
      handler_(std::move(handler)),
      request_(std::move(request)) {}

void Exchange::respond(Response response) {
  loop_->post([self = shared_from_this(), response = std::move(response)] { self->deliver(response); });
}

std::shared_ptr<WebSocket> Exchange::accept(WebSocket::Listener listener) {
  auto socket = std::make_shared<WebSocket>(loop_, request_, std::move(listener));
  loop_->post([self = shared_from_this(), socket] { socket->open(std::exchange(self->connection_, nullptr)); });
  return socket;
}

bool Exchange::isAbandoned() const {
  return abandoned_.read([](bool abandoned) { return abandoned; });
}

void Exchange::waitUntilAbandoned() {
  abandoned_.await("the client to give up " + request_.path(), [](bool abandoned) { return abandoned; });
}

void Exchange::watch() {
  connection_->watch([self = shared_from_this()] {
    if (!std::exchange(self->connection_, nullptr)) return;
    self->abandoned_.change([](bool& abandoned) { abandoned = true; });
  });
}

void Exchange::deliver(const Response& response) {
  if (!connection_ || response.delivery == Delivery::Silent) return;
  const auto connection = std::exchange(connection_, nullptr);
  if (response.delivery == Delivery::Dropped) return connection->cut();
  connection->write(bytesOf(response));
  if (response.delivery == Delivery::Whole || response.delivery == Delivery::Stalled) {
    serve(loop_, connection, handler_);
  } else {
    connection->close();
  }
}

}  // namespace halvane::standin
