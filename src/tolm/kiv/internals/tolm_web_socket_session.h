#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/websocket/web_socket.h"
#include "runtime/channel.h"
#include "runtime/shared_stream.h"
#include "tolm/kiv/internals/incoming.h"
#include "tolm/kiv/internals/kiv_event_handler.h"
#include "tolm/kiv/internals/tolm_pinger.h"

namespace halvane::kiv {

/// The channel's own control protocol, all in text frames. A pong is a text frame without data.
struct TolmFrames {
  static constexpr std::string_view kPing = "-";
  static constexpr std::string_view kHold = ".";
  static constexpr std::string_view kResume = ",";
};

/// The messaging protocol on one upgraded connection: batches and their acknowledgements, requests, pings and the
/// close. It runs from `start` until either side closes or its scope ends. On its scope's strand.
class TolmWebSocketSession : public std::enable_shared_from_this<TolmWebSocketSession> {
 public:
  TolmWebSocketSession(const Scope& parent, std::unique_ptr<platform::WebSocket> socket);

  /// Throws if it is called again.
  void start();

  /// Takes the next batch and acknowledges it; no frame behind it is read before. Gives nothing once the session has
  /// ended, or throws the failure that ended it.
  Task<std::optional<KivBatch>> nextBatch();

  /// Queues the request at once, and returns the task that waits for its answer.
  Task<Result<KivEvent>> send(KivEvent::Request request) { return eventHandler_.sendEvent(std::move(request)); }

  // These three do nothing once the session has ended.
  void hold();
  void resume();
  /// Ends the session at once. What has been queued still leaves.
  void close();

  const PingTimes& pingTimes() const { return pingTimes_; }
  /// Starts the pinger anew, with a whole interval before its first ping.
  void setPingTimes(PingTimes times);

 private:
  Task<> runIncomingProcessor();
  Task<> readFrames();
  Task<> processIncomingFrame(platform::Frame frame);
  void runOrCancelPinger();
  void sendText(std::string text);
  void announce(const platform::Frame& frame) const;
  /// Closes behind the queued frames, as a frame of its own in the log.
  void requestClose(const platform::CloseReason& reason, const std::exception_ptr& failure = nullptr);
  /// Ends the session. Only the first call counts.
  void sendCloseSequence(const platform::CloseReason& reason, const std::exception_ptr& failure = nullptr);

  Scope scope_;
  const std::unique_ptr<platform::WebSocket> socket_;
  const std::string identity_;
  KivEventHandler eventHandler_;
  Channel<SortedBatch> batches_{kUnbuffered};
  SharedStream<platform::Frame> pongs_;
  PingTimes pingTimes_;
  Job pinger_;
  bool started_ = false;
  bool closed_ = false;
};

}  // namespace halvane::kiv
