/*
 * Runs a TLS client connection on a strand, behind a stream that other threads use. `connect`
 * comes first, as it creates the `Connection`; later calls post their steps to it. Its callbacks
 * hold it by shared pointer, so it can outlive the stream until its operations end. Reads happen
 * on demand, and writes queue up and go out one at a time. After `finish` it reads on by itself
 * until the peer leaves, completes the queued writes, shuts TLS down and closes, unless the
 * deadline cuts it first.
 */
#include "platform/websocket/tls_stream.h"

#include <array>
#include <atomic>
#include <deque>
#include <optional>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <fmt/format.h>

#include "platform/http/message.h"
#include "platform/settings.h"
#include "platform/tls/trust.h"
#include "runtime/io_context.h"
#include "runtime/one_shot.h"

namespace halvane::platform {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;

/// Blocks when the system's certificates have yet to be read.
asio::ssl::context makeContext() {
  startTls();
  asio::ssl::context context(asio::ssl::context::tls_client);
  if (!applyTrust(context.native_handle())) throw TransportError("The trusted certificates cannot be read");
  // Without this, OpenSSL would complete the handshake whatever its verdict on the certificate.
  context.set_verify_mode(asio::ssl::verify_peer);
  SSL_CTX_set_min_proto_version(context.native_handle(), TLS1_2_VERSION);
  // As in the HTTP client, a trusted certificate need not be a root.
  X509_VERIFY_PARAM_set_flags(SSL_CTX_get0_param(context.native_handle()), X509_V_FLAG_PARTIAL_CHAIN);
  return context;
}

}  // namespace

/// Lives on an Asio strand of its own, for as long as an operation is under way.
class TlsStream::Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(asio::ssl::context context, Endpoint server)
      : context_(std::move(context)), server_(std::move(server)), stream_(strand_, context_) {}

  /// The way in from other threads.
  template <class... Args>
  void post(void (Connection::*step)(Args...), Args... args) {
    // The strand runs one step or callback at a time, so the private fields need no mutex.
    asio::post(strand_, [self = shared_from_this(), step, ... held = std::move(args)]() mutable {
      (*self.*step)(std::move(held)...);
    });
  }

  void connect() {
    auto* ssl = stream_.native_handle();
    // The first call sets the name that the certificate must match, the second the name sent to
    // the server in the handshake. Both come from `server_`, even if the route leads to another
    // host.
    if (SSL_set1_host(ssl, server_.host.c_str()) != 1 || SSL_set_tlsext_host_name(ssl, server_.host.c_str()) != 1) {
      return failToConnect(asio::error::invalid_argument);
    }
    const auto route = routeTo(server_);
    resolver_.async_resolve(route.host, std::to_string(route.port), tcp::resolver::numeric_service,
                            std::bind_front(&Connection::onResolved, shared_from_this()));
  }

  void read(OneShot<std::string> reader) {
    // There is one `reader_` and one `chunk_`, so a read must not start while another is under
    // way.
    reader_ = std::move(reader);
    readSome();
  }

  void write(std::string bytes) {
    writes_.push_back(std::move(bytes));
    // A size of 1 means that no write was under way; otherwise `onWritten` starts this one in its
    // turn. Two at once could mix their bytes.
    if (writes_.size() == 1) writeFirst();
  }

  void finish(Timer deadline) {
    if (!isCut_) deadline_ = std::move(deadline);
    isFinishing_ = true;
    // A read under way goes on in `onRead`; otherwise one starts here, as it takes a read to
    // notice that the peer has left.
    if (!isReading_) readSome();
  }

  /// Every operation under way then fails, and so does every later one.
  void cut() {
    isCut_ = true;
    deadline_ = {};
    resolver_.cancel();
    error_code ignored;
    stream_.next_layer().close(ignored);
  }

  const OneShot<> connected;
  // Raised before a write is posted and lowered on the strand, so it includes writes that are
  // still on their way there.
  std::atomic<std::size_t> queuedWrites = 0;
  Notifier written;

 private:
  void onResolved(error_code error, const tcp::resolver::results_type& addresses) {
    // A cut can come after the resolver has succeeded, and connecting would then open the closed
    // socket again.
    if (error || isCut_) return failToConnect(error);
    asio::async_connect(stream_.next_layer(), addresses, std::bind_front(&Connection::onConnected, shared_from_this()));
  }

  void onConnected(error_code error, const tcp::endpoint&) {
    if (error) return failToConnect(error);
    stream_.next_layer().set_option(tcp::no_delay(true), error);
    stream_.async_handshake(asio::ssl::stream_base::client, [self = shared_from_this()](error_code failure) {
      if (failure) return self->failToConnect(failure);
      self->connected.complete();
    });
  }

  void failToConnect(error_code error) {
    // Stays X509_V_OK unless the certificate was refused, and then says more than the handshake's
    // error.
    const auto verdict = SSL_get_verify_result(stream_.native_handle());
    const auto problem = verdict == X509_V_OK ? error.message() : X509_verify_cert_error_string(verdict);
    connected.fail(std::make_exception_ptr(
        TransportError(fmt::format("Cannot connect to {}:{}: {}", server_.host, server_.port, problem))));
    cut();
  }

  void readSome() {
    isReading_ = true;
    stream_.async_read_some(asio::buffer(chunk_), std::bind_front(&Connection::onRead, shared_from_this()));
  }

  void onRead(error_code error, std::size_t count) {
    isReading_ = false;
    // On an error the count is 0, so the reader gets an empty string, which marks the end.
    if (const auto reader = std::exchange(reader_, std::nullopt)) reader->complete({chunk_.data(), count});
    if (!isFinishing_) return;
    if (!error) return readSome();
    hasPeerLeft_ = true;
    shutDownIfDone();
  }

  void writeFirst() {
    asio::async_write(stream_, asio::buffer(writes_.front()),
                      std::bind_front(&Connection::onWritten, shared_from_this()));
  }

  void onWritten(error_code error, std::size_t) {
    // After a failure the reader still gets what the peer sent before it went, and then the end.
    const auto count = error ? writes_.size() : 1;
    writes_.erase(writes_.begin(), writes_.begin() + static_cast<std::ptrdiff_t>(count));
    queuedWrites -= count;
    written.notifyAll();
    if (!writes_.empty()) return writeFirst();
    shutDownIfDone();
  }

  void shutDownIfDone() {
    // Called from both `onRead` and `onWritten`, as either the peer's end or the last write may
    // come later.
    if (!hasPeerLeft_ || !writes_.empty()) return;
    stream_.async_shutdown([self = shared_from_this()](error_code) { self->cut(); });
  }

  asio::ssl::context context_;
  const Endpoint server_;
  asio::strand<asio::io_context::executor_type> strand_ = asio::make_strand(ioContext());
  tcp::resolver resolver_{strand_};
  asio::ssl::stream<tcp::socket> stream_;

  std::array<char, 16384> chunk_{};
  std::optional<OneShot<std::string>> reader_;
  // `push_back` keeps references to a deque's elements valid, so the bytes of the write under way
  // stay put.
  std::deque<std::string> writes_;
  Timer deadline_;
  bool isReading_ = false;
  bool isFinishing_ = false;
  bool hasPeerLeft_ = false;
  bool isCut_ = false;
};

TlsStream::TlsStream() = default;

TlsStream::~TlsStream() {
  // After `finish` the connection closes by itself; without it, it is cut at once, which also ends
  // a connect under way.
  if (connection_ && !isFinishing_) connection_->post(&Connection::cut);
}

Task<> TlsStream::connect(Endpoint server) {
  auto context = co_await runOn(Executor::blocking(), &makeContext);
  connection_ = std::make_shared<Connection>(std::move(context), std::move(server));
  connection_->post(&Connection::connect);
  co_await connection_->connected.wait();
}

Task<std::string> TlsStream::read() {
  throwIfCancelled();
  if (isFinishing_) co_return "";
  const OneShot<std::string> bytes;
  connection_->post(&Connection::read, bytes);
  co_return co_await bytes.wait();
}

void TlsStream::write(std::string bytes) {
  ++connection_->queuedWrites;
  connection_->post(&Connection::write, std::move(bytes));
}

Task<> TlsStream::drainTo(std::size_t count) {
  // With 3 queued and a `count` of 1, it waits for two to go. Failed writes are taken off the
  // count too, so a broken connection does not hold it up.
  return connection_->written.until([this, count] { return connection_->queuedWrites <= count; });
}

void TlsStream::finish(Duration limit) {
  if (std::exchange(isFinishing_, true)) return;
  // The timer holds the connection weakly, so a pending deadline does not keep it alive.
  connection_->post(&Connection::finish, startTimer(limit, [weak = std::weak_ptr(connection_)] {
    if (const auto connection = weak.lock()) connection->post(&Connection::cut);
  }));
}

}  // namespace halvane::platform
