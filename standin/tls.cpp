/*
 * Accepts loopback connections, takes each through the TLS handshake and hands it to the accepted
 * callback. Pending operations hold shared pointers, so a connection lives as long as an operation
 * or its user needs it, while the listener keeps weak pointers for cutting. Writes pass through a
 * queue, and a read or write first ends any watch. The state has no lock, so calls must not
 * overlap with handlers on the loop.
 */
#include "standin/tls.h"

#include <array>
#include <deque>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>

namespace halvane::standin {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;

class Connection final : public TlsConnection, public std::enable_shared_from_this<Connection> {
 public:
  Connection(tcp::socket socket, asio::ssl::context& tls, int number)
      : stream_(std::move(socket), tls), number_(number) {}

  void handshake(std::function<void(error_code)> done) {
    error_code ignored;
    socket().set_option(tcp::no_delay(true), ignored);
    stream_.async_handshake(asio::ssl::stream_base::server, std::move(done));
  }

  int number() const override { return number_; }

  std::string serverName() override {
    const char* name = SSL_get_servername(stream_.native_handle(), TLSEXT_NAMETYPE_host_name);
    return name != nullptr ? name : "";
  }

  void read(void* data, std::size_t size, Done done) override {
    stopWatching();
    stream_.async_read_some(asio::buffer(data, size), [self = shared_from_this(), done = std::move(done)](
                                                          error_code error, std::size_t count) { done(error, count); });
  }

  void write(std::string bytes, Done done) override {
    stopWatching();
    if (muted_) {
      // A muted connection reports success without sending. The callback is posted so that it does
      // not run inside the caller's own write.
      if (done) asio::post(stream_.get_executor(), std::bind_front(std::move(done), error_code{}, bytes.size()));
      return;
    }
    writes_.push_back({std::move(bytes), std::move(done)});
    // A TLS stream allows one write at a time. If the queue already held something, writeNext is
    // at work and will get to this entry.
    if (writes_.size() == 1) writeNext();
  }

  void watch(std::function<void()> ended) override {
    // Numbers begin at 1, so 0 means no watch. If watch 1 is stopped and watch 2 begun, a late
    // handler of watch 1 finds 2 here and stays quiet.
    const int watch = activeWatch_ = ++watchCount_;
    // Peeking leaves arriving bytes in the socket, where the TLS stream still finds them.
    socket().async_receive(asio::buffer(scratch_), tcp::socket::message_peek,
                           [self = shared_from_this(), watch, ended = std::move(ended)](error_code, std::size_t) {
                             if (self->activeWatch_ == watch) ended();
                           });
  }

  void mute() override { muted_ = true; }

  void close(Done done) override {
    // A muted connection sends no TLS closing message either: it reads until the peer ends the
    // connection or reading fails.
    if (muted_) return discardInput(std::move(done));
    // The empty write waits behind the queued ones, so the TLS shutdown begins after they have
    // finished.
    write("", [self = shared_from_this(), done = std::move(done)](error_code, std::size_t) {
      self->stream_.async_shutdown([self, done](error_code) {
        self->cut();
        if (done) done({}, 0);
      });
    });
  }

  void cut() override {
    error_code ignored;
    socket().shutdown(tcp::socket::shutdown_both, ignored);
    socket().close(ignored);
  }

 private:
  struct Write {
    std::string bytes;
    Done done;
  };

  tcp::socket& socket() { return stream_.next_layer(); }

  void stopWatching() {
    error_code ignored;
    // cancel ends every pending operation of the socket, so it is called only while a watch is
    // set.
    if (std::exchange(activeWatch_, 0) != 0) socket().cancel(ignored);
  }

  void writeNext() {
    // The bytes must stay in the queue until the write completes, since asio does not copy them.
    asio::async_write(stream_, asio::buffer(writes_.front().bytes),
                      [self = shared_from_this()](error_code error, std::size_t count) {
                        // The callback is moved out before pop_front destroys its entry. The next
                        // write starts even after an error, so the callbacks still queued get
                        // their turn.
                        const auto done = std::move(self->writes_.front().done);
                        self->writes_.pop_front();
                        if (!self->writes_.empty()) self->writeNext();
                        if (done) done(error, count);
                      });
  }

  void discardInput(Done done) {
    // read keeps the connection alive for as long as it holds this handler, which is what makes
    // the plain pointer valid.
    read(scratch_.data(), scratch_.size(), [this, done = std::move(done)](error_code error, std::size_t) {
      if (!error) return discardInput(done);
      if (done) done({}, 0);
    });
  }

  asio::ssl::stream<tcp::socket> stream_;
  int number_;
  std::deque<Write> writes_;
  std::array<char, 64> scratch_{};
  int watchCount_ = 0;
  int activeWatch_ = 0;
  bool muted_ = false;
};

}  // namespace

struct TlsListener::State : std::enable_shared_from_this<State> {
  State(Loop& loop, Accepted onAccepted)
      : acceptor(loop.context(), {asio::ip::address_v4::loopback(), 0}), accepted(std::move(onAccepted)) {}

  void acceptNext() {
    acceptor.async_accept([self = shared_from_this()](error_code error, tcp::socket socket) {
      if (!self->acceptor.is_open()) return;
      // While not accepting, the new socket is destroyed at the end of this handler, so the client
      // sees its connection closed instead of waiting.
      if (!error && self->accepting) self->open(std::move(socket));
      self->acceptNext();
    });
  }

  void open(tcp::socket socket) {
    // The count rises before the handshake, so it includes connections whose handshake fails.
    const auto connection = std::make_shared<Connection>(std::move(socket), tls, ++count);
    std::erase_if(connections, [](const auto& weak) { return weak.expired(); });
    // Listing the connection before its handshake lets cutConnections reach it in the middle of
    // one.
    connections.push_back(connection);
    connection->handshake([self = shared_from_this(), connection](error_code error) {
      if (!error && self->acceptor.is_open()) self->accepted(connection);
    });
  }

  asio::ssl::context tls{asio::ssl::context::tls_server};
  tcp::acceptor acceptor;
  Accepted accepted;
  std::vector<std::weak_ptr<Connection>> connections;
  int count = 0;
  bool accepting = true;
};

TlsListener::TlsListener(Loop& loop, const Certificate& certificate, Accepted accepted)
    : state_(std::make_shared<State>(loop, std::move(accepted))) {
  // A connection takes its certificate from the context when it is made, so this must be done
  // before accepting starts.
  state_->tls.use_certificate(asio::buffer(certificate.pem), asio::ssl::context::pem);
  state_->tls.use_private_key(asio::buffer(certificate.privateKeyPem), asio::ssl::context::pem);
  // Cached sessions would look like a leak to whoever measures the heap of a long run.
  SSL_CTX_set_session_cache_mode(state_->tls.native_handle(), SSL_SESS_CACHE_OFF);
  state_->acceptNext();
}

TlsListener::~TlsListener() {
  error_code ignored;
  // With the acceptor closed first, a handshake that still completes no longer reaches the
  // accepted callback.
  state_->acceptor.close(ignored);
  cutConnections();
}

std::uint16_t TlsListener::port() const { return state_->acceptor.local_endpoint().port(); }

int TlsListener::connectionCount() const { return state_->count; }

void TlsListener::cutConnections() {
  for (const auto& weak : std::exchange(state_->connections, {})) {
    if (const auto connection = weak.lock()) connection->cut();
  }
}

void TlsListener::setAccepting(bool accepting) { state_->accepting = accepting; }

}  // namespace halvane::standin
