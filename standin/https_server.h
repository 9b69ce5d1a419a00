#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "standin/exchange.h"
#include "standin/http.h"
#include "standin/loop.h"
#include "standin/monitor.h"
#include "standin/web_socket.h"

namespace halvane::standin {

class TlsListener;

struct HttpsOptions {
  /// The names in the certificate. A "*" stands for one label.
  std::vector<std::string> hostNames{"example.test", "*.example.test", "*.meet.example.test", "*.tolm.example.test"};
  /// Turn it off for long runs, whose memory would grow with every request.
  bool keepRequests = true;
};

/// An HTTPS and WebSocket server on a loopback port, with a thread of its own and a certificate made at start-up.
/// A client reaches it through its connect-to map and trusts `certificatePem()`.
///
/// A request gets the first one-time answer that picks it, or else goes to the latest route that does. With neither,
/// it is held until somebody takes it with `next` and answers it. Any thread may call. Waits throw after `kPatience`.
class HttpsServer {
 public:
  explicit HttpsServer(const HttpsOptions& options = {});
  ~HttpsServer();

  std::uint16_t port() const { return port_; }
  const std::string& certificatePem() const { return certificatePem_; }

  /// Hands the picked requests to `handler`, on the server's thread.
  void route(Matcher matcher, Exchange::Handler handler);
  /// Gives every picked request this answer.
  void answer(Matcher matcher, Response response);
  void answer(Response response) { answer({}, std::move(response)); }
  /// Lets `skip` picked requests pass, and gives the next one this answer.
  void answerOnce(Matcher matcher, Response response, int skip = 0);
  void answerOnce(Response response) { answerOnce({}, std::move(response)); }

  /// Waits for the earliest picked request that no call of `next` has given yet, answered or not.
  std::shared_ptr<Exchange> next(const Matcher& matcher = {});
  /// Waits for the next upgrade request and accepts it.
  std::shared_ptr<WebSocket> acceptSocket() { return next(upgrades())->accept(); }
  /// The picked requests so far, in the order of their arrival.
  std::vector<Request> requests(const Matcher& matcher = {}) const;
  /// The TCP connections accepted so far, those with a failed handshake included.
  int connectionCount() const;

  void cutConnections();
  /// While unreachable, the server has no connections and cuts each new one before its handshake.
  void setReachable(bool reachable);

  const std::shared_ptr<Loop>& loop() const { return loop_; }

 private:
  struct Route {
    Matcher matcher;
    Exchange::Handler handler;
    int skip = 0;
  };

  struct Arrival {
    std::shared_ptr<Exchange> exchange;
    bool taken = false;
  };

  struct Script {
    std::vector<Route> once;
    std::vector<Route> routes;
    std::vector<Arrival> arrivals;

    Exchange::Handler takeHandler(const Request& request);
  };

  void dispatch(const std::shared_ptr<Exchange>& exchange);

  std::shared_ptr<Loop> loop_ = std::make_shared<Loop>();
  bool keepRequests_;
  Monitor<Script> script_;
  std::string certificatePem_;
  std::unique_ptr<TlsListener> listener_;
  std::uint16_t port_ = 0;
};

}  // namespace halvane::standin
