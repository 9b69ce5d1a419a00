/*
 * Drives one upgraded connection with two tasks on its own scope, a reader and a pinger. The
 * reader turns an empty text frame into a pong for the pinger, and other text into a sorted batch:
 * answers go to the event handler, the rest through an unbuffered channel to `nextBatch`, which
 * sends the acknowledgement. The reader, the pinger and `close` all end the session through
 * `sendCloseSequence`, and `closed_` lets only the first of them through.
 */
#include "tolm/kiv/internals/tolm_web_socket_session.h"

#include <fmt/format.h>

#include "tolm/kiv/internals/diagnostics.h"

namespace halvane::kiv {
namespace {

using platform::CloseReason;
using platform::Frame;

CloseReason orderlyClose() { return {CloseReason::kNormal, "OK"}; }

CloseReason abnormalClose() { return {CloseReason::kClosedAbnormally, "Connection was closed without close frame"}; }

std::exception_ptr sessionEnded() {
  return std::make_exception_ptr(OndriMeetingsClientException("The socket's session has ended"));
}

}  // namespace

TolmWebSocketSession::TolmWebSocketSession(const Scope& parent, std::unique_ptr<platform::WebSocket> socket)
    : scope_(parent, parent.executor()),
      socket_(std::move(socket)),
      identity_(fmt::format("TolmWebSocketSession@{}", fmt::ptr(this))),
      eventHandler_([this](std::string text) {
        // `sendText` drops its text silently once the session is closed. A request has someone
        // waiting for its answer, so here the handler gets an exception instead.
        if (closed_) std::rethrow_exception(sessionEnded());
        sendText(std::move(text));
      }) {}

void TolmWebSocketSession::start() {
  if (std::exchange(started_, true)) {
    throw OndriMeetingsClientException(fmt::format("WebSocket session {} is already started.", identity_));
  }
  trace("Starting Tolm WebSocketSession({})", identity_);
  runOrCancelPinger();
  // The reading task holds a reference to the session, so dropping the last outside pointer does
  // not destroy it mid-read. `shared_from_this` needs an owning `shared_ptr`, so this cannot move
  // into the constructor.
  scope_.launch(keeping(shared_from_this(), runIncomingProcessor()));
}

Task<std::optional<KivBatch>> TolmWebSocketSession::nextBatch() {
  auto batch = co_await batches_.receive();
  if (!batch) co_return std::nullopt;
  // Here rather than in the reading task, so that it leaves before any close that the batch itself brings about.
  sendText(std::move(batch->acknowledgement));
  co_return std::move(batch->others);
}

void TolmWebSocketSession::hold() { sendText(std::string(TolmFrames::kHold)); }

void TolmWebSocketSession::resume() { sendText(std::string(TolmFrames::kResume)); }

void TolmWebSocketSession::close() { requestClose(orderlyClose()); }

void TolmWebSocketSession::setPingTimes(PingTimes times) {
  pingTimes_ = times;
  runOrCancelPinger();
}

Task<> TolmWebSocketSession::runIncomingProcessor() {
  try {
    co_await readFrames();
  } catch (const platform::FrameError& error) {
    requestClose(error.reason, std::current_exception());
  } catch (const std::exception&) {
    requestClose(abnormalClose(), std::current_exception());
  } catch (const Cancelled&) {
    // If the session itself cancelled the scope, `closed_` is already set and this does nothing.
    // It closes the socket only when the cancellation came from outside.
    sendCloseSequence({});
    throw;
  }
}

Task<> TolmWebSocketSession::readFrames() {
  FrameAssembler assembler;
  while (auto frame = co_await socket_->receive()) {
    trace("WebSocketSession({}) receiving frame {}", identity_, frame->toString());
    if (frame->kind == Frame::Kind::CLOSE) co_return requestClose(frame->closeReason().value_or(orderlyClose()));

    // Between messages an empty text frame is a pong. While fragments are being gathered it goes
    // to the assembler like the others.
    if (*frame == Frame::text("") && !assembler.isGathering()) {
      pongs_.emit(std::move(*frame));
    } else if (auto whole = assembler.add(std::move(*frame))) {
      co_await processIncomingFrame(std::move(*whole));
    }
  }
  // The frames ran out without a close frame. No exception is passed on, so `nextBatch` ends
  // quietly instead of throwing.
  requestClose(abnormalClose());
}

Task<> TolmWebSocketSession::processIncomingFrame(Frame frame) {
  if (frame.kind != Frame::Kind::TEXT || frame.data.empty()) co_return;
  auto batch = decodeKivBatch(frame.data);
  // A batch without messages is neither passed on nor acknowledged, and reading continues.
  if (batch.empty()) co_return Log::e(kLogTag, "Failed to parse incoming message: " + frame.toString());

  auto sorted = sortBatch(std::move(batch));
  // Answers go out before the send below, which waits for `nextBatch` to take the batch; otherwise
  // a slow reader would hold up every waiting request.
  for (auto& answer : std::exchange(sorted.answers, {})) eventHandler_.onAnswer(std::move(answer));
  co_await batches_.send(std::move(sorted));
  co_await socket_->waitForRoom();
}

void TolmWebSocketSession::runOrCancelPinger() {
  // The old pinger goes first, so that two never ping side by side. With an interval of 0 ms none
  // takes its place.
  pinger_.cancel();
  if (closed_ || pingTimes_.interval <= 0ms) return;
  pinger_ = scope_.launch([this, self = shared_from_this()]() -> Task<> {
    const auto sendPing = [this] { socket_->send(Frame::text(std::string(TolmFrames::kPing))); };
    co_await tolmPinger(pingTimes_, sendPing, pongs_.stream());
    // Reached only when `tolmPinger` returns, which means that a ping went unanswered.
    sendCloseSequence({CloseReason::kInternalError, "Ping Timeout"},
                      std::make_exception_ptr(OndriMeetingsClientException("Ping timeout")));
  });
}

void TolmWebSocketSession::sendText(std::string text) {
  if (closed_) return;
  const auto frame = Frame::text(std::move(text));
  announce(frame);
  socket_->send(frame);
}

void TolmWebSocketSession::announce(const Frame& frame) const {
  if (!Log::isEnabled()) return;
  const auto description = frame.toString();
  trace("Sending {} from session {}", description, identity_);
  Log::i(kLogTag, fmt::format("Vrel Socket INFO ===> Session Send Frame {} ==> {}", description,
                              frame.kind == Frame::Kind::TEXT ? withoutKeys(frame.data) : "null"));
}

void TolmWebSocketSession::requestClose(const CloseReason& reason, const std::exception_ptr& failure) {
  if (closed_) return;
  announce(Frame::close(reason));
  sendCloseSequence(reason, failure);
}

void TolmWebSocketSession::sendCloseSequence(const CloseReason& reason, const std::exception_ptr& failure) {
  if (std::exchange(closed_, true)) return;
  trace("Sending Close Sequence for session {} with reason {} and exception {}", identity_, reason.toString(),
        traceOf(failure));
  // This may cancel the very task that is calling. Nothing below suspends, so the remaining steps
  // still run.
  scope_.cancel();
  batches_.close(failure);
  // Without a failure `nextBatch` just ends, but waiting requests still need an error, so they get
  // the general one.
  eventHandler_.failAll(failure ? failure : sessionEnded());
  socket_->close(reason);
}

}  // namespace halvane::kiv
