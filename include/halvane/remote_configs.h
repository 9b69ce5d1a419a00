#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <halvane/record.h>

// What a host hands in for a session.
namespace halvane {

struct HALVANE_EXPORT OndriMeetingsRemoteConfigs {
  enum class Action { START, JOIN };

  /// The conference server, for example "https://meet.example.com": no port and no closing "/".
  std::string baseUrl;
  /// Goes into the user agent.
  std::string appName;
  std::string bundleId;
  Action meetingAction = Action::JOIN;
  /// The IP version for which to ask the media servers' addresses.
  std::optional<std::string> ipVersion;
  /// The server runs under the customer's own domain, and so does its messaging service.
  bool isCustomDomain = false;
  /// Receive push events by long polling in place of the socket.
  bool usePolling = false;

  bool operator==(const OndriMeetingsRemoteConfigs&) const = default;
};

/// A messaging session that the host runs itself and lends to the engine, which then opens no channel of its own.
/// The engine calls these functions on its workers; they should return without blocking.
struct HALVANE_EXPORT OndriTolmConfiguration {
  struct Registration {
    std::string userId;
    std::string userName;
    std::string domain;
    std::string subDomain;
    std::int32_t configuration = 0;
    std::string clientAccessToken;
    std::map<std::string, std::string> headers;
    /// To be called, on any thread, once the session is registered.
    std::function<void(std::string sessionId, std::string rsid)> onRegistered;
    /// To be called, on any thread, with the JSON text of each message.
    std::function<void(std::string message)> onMessage;
  };

  struct Message {
    std::string senderUserId;
    std::string type;
    std::map<std::string, std::string> extraKeys;
    std::string body;
  };

  std::function<void(Registration)> registerTolmSession;
  std::function<void(const std::string& userId)> disconnectTolmSession;
  std::function<bool(const std::string& userId)> isTolmSessionConnected;
  /// Sends a message of the engine through the host's session.
  std::function<void(Message)> tolmMessageDispatcher;
  /// The engine fills it in its own copy when the session is registered.
  std::optional<std::string> sessionId;
  /// The engine replaces it by the remote configuration's.
  bool isCustomDomain = false;
};

/// Display names by plain account id.
using DisplayNames = std::map<std::string, std::string>;

/// Asked, on a worker, for the names of some plain account ids. It calls `answer` once, at any time and on any thread;
/// an id that it leaves out keeps the server's name.
using DisplayNameListener =
    std::function<void(std::vector<std::string> userIds, std::function<void(std::optional<DisplayNames>)> answer)>;

}  // namespace halvane
