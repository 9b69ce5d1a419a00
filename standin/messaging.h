#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "standin/https_server.h"
#include "standin/json.h"
#include "standin/tokens.h"

namespace halvane::standin {

/// The messaging service. Each user has at most one session, whose events go over a socket, to long polls or into a
/// function. Events wait until they are acknowledged, so a resumed session misses none. It lives on the loop.
class Messaging {
 public:
  using Deliver = std::function<void(const std::string& event)>;
  /// May change an event on its way to a user, and drops it by returning false.
  using Filter = std::function<bool(const std::string& userId, json::object& event)>;

  Messaging(HttpsServer& server, const Tokens& tokens);

  /// Opens a session whose events go to `deliver`, and gives its id.
  std::string openDirect(const std::string& userId, Deliver deliver);
  void close(const std::string& userId);
  /// Empty when the user has no session.
  std::string sessionOf(const std::string& userId) const;
  std::vector<std::string> users() const;
  /// The socket of the user's session, if it has an open one.
  std::shared_ptr<WebSocket> socketOf(const std::string& userId) const;

  /// An event for a user without a session is lost.
  void push(const std::string& userId, json::object event);
  void setFilter(Filter filter) { filter_ = std::move(filter); }
  /// Hears the requests that clients send over their sockets.
  void setRequestListener(std::function<void(json::object)> listener) { requestListener_ = std::move(listener); }

 private:
  struct Session {
    std::string id;
    std::string resumeKey;
    std::int64_t lastSequence = 0;
    /// The envelopes that are not acknowledged yet, by sequence number.
    std::map<std::int64_t, std::string> pending;
    bool polls = false;
    std::shared_ptr<Exchange> poll;
    std::shared_ptr<WebSocket> socket;
    Deliver deliver;

    json::object greeting() const { return {{"sid", id}, {"xa", resumeKey}, {"rsid", "r-" + id}}; }
    void acknowledge(std::string_view sequences);
    std::string pendingBatch() const;
  };

  using Handler = void (Messaging::*)(const std::string& userId, const std::shared_ptr<Exchange>&);

  void serve(HttpsServer& server, std::string path, Handler handler);
  void connectSocket(const std::string& userId, const std::shared_ptr<Exchange>& exchange);
  void registerPolling(const std::string& userId, const std::shared_ptr<Exchange>& exchange);
  void holdPoll(const std::string& userId, const std::shared_ptr<Exchange>& exchange);

  std::shared_ptr<Session> open(const std::string& userId);
  std::shared_ptr<Session> find(const std::string& userId) const;
  /// The user's session, if the request names it and holds its key.
  std::shared_ptr<Session> resume(const std::string& userId, const Request& request) const;
  void receive(Session& session, const std::string& text);

  const Tokens& tokens_;
  std::map<std::string, std::shared_ptr<Session>> sessions_;
  int sessionCount_ = 0;
  Filter filter_;
  std::function<void(json::object)> requestListener_;
};

}  // namespace halvane::standin
