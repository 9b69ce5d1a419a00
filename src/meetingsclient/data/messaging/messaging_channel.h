#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <halvane/remote_configs.h>

#include "meetingsclient/data/tolm/push_message.h"
#include "runtime/task.h"

namespace halvane {

class Session;

/// The way by which a session's push events arrive. It is called on the session's strand.
class MessagingChannel {
 public:
  virtual ~MessagingChannel() = default;

  /// Returns once the channel is connected, at once if it already is. Throws if that fails or takes too long.
  virtual Task<> connect() = 0;
  virtual bool isConnected() const = 0;
  /// The id under which the messaging service knows this client.
  virtual std::optional<std::string> sessionId() const = 0;

  /// Sends a statistics report, or drops it if this channel cannot.
  virtual void sendStatistics(JsonObject report) = 0;
  /// Ends the channel for good, after what has been sent. It does not wait for the server.
  virtual void stop() = 0;
};

struct ChannelSettings {
  bool isCustomDomain = false;
  /// Takes each push event, on any thread, while the repository lives.
  std::function<void(PushMessage)> onMessage;
};

std::shared_ptr<MessagingChannel> makeHostChannel(Session& session, ChannelSettings settings,
                                                  OndriTolmConfiguration host);
std::shared_ptr<MessagingChannel> makePollingChannel(Session& session, ChannelSettings settings);
std::shared_ptr<MessagingChannel> makeSocketChannel(Session& session, ChannelSettings settings);

}  // namespace halvane
