/*
 * Runs the server's end of a WebSocket with Beast over a TLS connection. Each send or close
 * becomes a step that is posted to the loop, where a session runs the steps one after another,
 * while its read loop hands incoming frames to the owner. The owner passes them to its listener or
 * keeps them under a monitor, on which the waiting calls block. The session holds its owner, but
 * the owner refers to the session only weakly, so pending handlers are what keep a session alive.
 */
#include "standin/web_socket.h"

#include <deque>

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "standin/tls.h"

namespace halvane::standin {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::system::error_code;

/// Beast's handlers can only be moved.
template <class Handler>
TlsConnection::Done copyable(Handler handler) {
  // `Done` is a `std::function`, whose target must be copyable, so the handler sits behind a
  // pointer that all copies share.
  return [shared = std::make_shared<Handler>(std::move(handler))](error_code error, std::size_t count) {
    (*shared)(error, count);
  };
}

/// A connection in the shape that Beast expects of a stream.
struct Stream {
  using executor_type = asio::io_context::executor_type;

  executor_type get_executor() const noexcept { return executor; }

  template <class Buffers, class Handler>
  void async_read_some(const Buffers& buffers, Handler handler) {
    // A read may give less than was asked for, so filling the first buffer is enough; Beast asks
    // again for the rest.
    const asio::mutable_buffer first = beast::buffers_front(buffers);
    connection->read(first.data(), first.size(), copyable(std::move(handler)));
  }

  template <class Buffers, class Handler>
  void async_write_some(const Buffers& buffers, Handler handler) {
    connection->write(beast::buffers_to_string(buffers), copyable(std::move(handler)));
  }

  // Beast finds this by argument-dependent lookup when it is done with the connection. `closing`
  // runs before the connection closes.
  template <class Handler>
  friend void async_teardown(beast::role_type, Stream& stream, Handler handler) {
    stream.closing();
    stream.connection->close(
        copyable([handler = std::move(handler)](error_code error, std::size_t) mutable { handler(error); }));
  }

  friend void beast_close_socket(Stream& stream) { stream.connection->cut(); }

  executor_type executor;
  std::shared_ptr<TlsConnection> connection;
  std::function<void()> closing;
};

}  // namespace

/// The part of a socket that lives on the loop, for as long as the connection does.
class WebSocket::Session : public std::enable_shared_from_this<Session> {
 public:
  using Step = std::function<void(Session&)>;

  Session(std::shared_ptr<WebSocket> owner, std::shared_ptr<TlsConnection> connection)
      : owner_(std::move(owner)), stream_(Stream{owner_->loop_->context().get_executor(), std::move(connection)}) {
    stream_.auto_fragment(false);
    stream_.read_message_max(0);
    // This callback and `closing` hold a plain `this`: the stream that keeps them is a member of
    // the session, so a shared pointer would make a cycle.
    stream_.control_callback([this](websocket::frame_type type, beast::string_view payload) {
      if (type == websocket::frame_type::close) return receiveClose();
      owner_->receive({.kind = type == websocket::frame_type::ping ? Frame::Kind::Ping : Frame::Kind::Pong,
                       .payload = std::string(payload)});
    });
    // The answer to our own close passes by the control callback.
    stream_.next_layer().closing = [this] {
      if (stream_.reason()) receiveClose();
    };
  }

  void accept() {
    // The request has already been read, so it is rebuilt for Beast, which then only has to answer
    // it. `insert` keeps repeated header names, where `set` would replace them.
    const Request& request = owner_->request_;
    websocket::request_type upgrade;
    upgrade.method_string(request.method);
    for (const auto& [name, value] : request.headers) upgrade.insert(name, value);
    stream_.async_accept(upgrade, [self = shared_from_this()](error_code error) {
      if (error) return self->owner_->end();
      self->readNext();
      self->finishStep();
    });
  }

  /// Beast takes one write at a time, so each step ends by calling `finishStep`.
  void enqueue(Step step) {
    steps_.push_back(std::move(step));
    if (!busy_) finishStep();
  }

  void send(std::string message, bool binary) {
    // The buffer only refers to the text, so a member must hold it until the write is over. Steps
    // run one at a time, so no other message overwrites it meanwhile.
    outgoing_ = std::move(message);
    stream_.binary(binary);
    stream_.async_write(asio::buffer(outgoing_), thenFinishStep());
  }

  // Goes past Beast to the connection, but waits its turn, so the bytes do not land inside a
  // message that `send` is writing.
  void sendRaw(std::string bytes) { connection().write(std::move(bytes), thenFinishStep()); }

  void ping(const std::string& payload) { stream_.async_ping({payload.data(), payload.size()}, thenFinishStep()); }

  void pong(const std::string& payload) { stream_.async_pong({payload.data(), payload.size()}, thenFinishStep()); }

  void close(int code, const std::string& reason) {
    if (!stream_.is_open()) return finishStep();
    stream_.async_close({static_cast<websocket::close_code>(code), reason}, thenFinishStep());
  }

  void cut() {
    connection().cut();
    finishStep();
  }

  void fallSilent() {
    connection().mute();
    finishStep();
  }

 private:
  // Fits handlers with and without a byte count, and keeps the session alive during the operation.
  // It ignores the error: the queue moves on, and the read loop is what reports the end.
  struct FinishStep {
    void operator()(error_code, std::size_t = 0) const { session->finishStep(); }

    std::shared_ptr<Session> session;
  };

  TlsConnection& connection() { return *stream_.next_layer().connection; }

  FinishStep thenFinishStep() { return {shared_from_this()}; }

  // The step leaves the queue before it runs, because one such as `cut` calls `finishStep` again
  // before it returns. On an empty queue `busy_` turns false, and the next `enqueue` starts the
  // work again.
  void finishStep() {
    busy_ = !steps_.empty();
    if (!busy_) return;
    const Step step = std::move(steps_.front());
    steps_.pop_front();
    step(*this);
  }

  // Beast handles pings and closes only while a read runs, so the next read starts as soon as a
  // message is handed over.
  void readNext() {
    stream_.async_read(incoming_, [self = shared_from_this()](error_code error, std::size_t) {
      if (error) return self->end();
      self->owner_->receive({.kind = self->stream_.got_text() ? Frame::Kind::Text : Frame::Kind::Binary,
                             .payload = beast::buffers_to_string(self->incoming_.data())});
      // Beast appends to the buffer; without this the next payload would begin with the last one.
      self->incoming_.clear();
      self->readNext();
    });
  }

  // A close can be noticed both by the control callback and at teardown; the flag lets one frame
  // through.
  void receiveClose() {
    if (std::exchange(closeReceived_, true)) return;
    const auto& close = stream_.reason();
    owner_->receive({.kind = Frame::Kind::Close, .payload = close.reason.c_str(), .closeCode = close.code});
  }

  // Reached when a read fails, which it also does after an orderly closing handshake.
  void end() {
    connection().cut();
    owner_->end();
  }

  std::shared_ptr<WebSocket> owner_;
  websocket::stream<Stream, false> stream_;
  beast::flat_buffer incoming_;
  std::string outgoing_;
  std::deque<Step> steps_;
  // True from the start, so that steps arriving during the handshake wait until `accept` calls
  // `finishStep`.
  bool busy_ = true;
  bool closeReceived_ = false;
};

WebSocket::WebSocket(std::shared_ptr<Loop> loop, Request request, Listener listener)
    : loop_(std::move(loop)), request_(std::move(request)), listener_(std::move(listener)) {}

void WebSocket::sendText(std::string text) {
  enqueue([text = std::move(text)](Session& session) mutable { session.send(std::move(text), false); });
}

void WebSocket::sendBinary(std::string bytes) {
  enqueue([bytes = std::move(bytes)](Session& session) mutable { session.send(std::move(bytes), true); });
}

void WebSocket::sendPing(std::string payload) {
  enqueue([payload = std::move(payload)](Session& session) { session.ping(payload); });
}

void WebSocket::sendPong(std::string payload) {
  enqueue([payload = std::move(payload)](Session& session) { session.pong(payload); });
}

void WebSocket::sendRaw(std::string bytes) {
  enqueue([bytes = std::move(bytes)](Session& session) mutable { session.sendRaw(std::move(bytes)); });
}

void WebSocket::close(int code, std::string reason) {
  enqueue([code, reason = std::move(reason)](Session& session) { session.close(code, reason); });
}

void WebSocket::cut() { enqueue(&Session::cut); }

void WebSocket::fallSilent() { enqueue(&Session::fallSilent); }

std::vector<Frame> WebSocket::frames() const {
  return received_.read([](const Received& received) { return received.frames; });
}

// Frames stay stored and `taken` counts those given out, so `frames` still shows them all. The end
// is checked last: frames that came before it can still be taken.
Frame WebSocket::nextFrame() {
  return *received_.await("a frame", [](Received& received) -> std::optional<Frame> {
    if (received.taken < received.frames.size()) return received.frames[received.taken++];
    if (received.ended) throw std::runtime_error("The socket ended before the awaited frame");
    return std::nullopt;
  });
}

// Frames passed over count as taken. After Ping, Text, Pong, asking for Text leaves only the Pong
// for the next call.
Frame WebSocket::nextFrame(Frame::Kind kind) {
  Frame frame = nextFrame();
  while (frame.kind != kind) frame = nextFrame();
  return frame;
}

bool WebSocket::hasEnded() const {
  return received_.read([](const Received& received) { return received.ended; });
}

void WebSocket::waitUntilEnded() {
  received_.await("the end of a socket", [](const Received& received) { return received.ended; });
}

void WebSocket::open(std::shared_ptr<TlsConnection> connection) {
  if (!connection) return end();
  const auto session = std::make_shared<Session>(shared_from_this(), std::move(connection));
  session_ = session;
  session->accept();
}

// `session_` is set and locked on the loop alone, so it needs no lock of its own. Without a living
// session the step is dropped.
void WebSocket::enqueue(std::function<void(Session&)> step) {
  loop_->post([self = shared_from_this(), step = std::move(step)]() mutable {
    if (const auto session = self->session_.lock()) session->enqueue(std::move(step));
  });
}

void WebSocket::receive(Frame frame) {
  if (listener_.frame) return listener_.frame(frame);
  received_.change([&](Received& received) { received.frames.push_back(std::move(frame)); });
}

// Taking the listener out means `ended` is called at most once, and frees what its functions
// captured. The flag is set first, so `hasEnded` is already true inside the call.
void WebSocket::end() {
  received_.change([](Received& received) { received.ended = true; });
  if (const auto ended = std::exchange(listener_, {}).ended) ended();
}

}  // namespace halvane::standin
