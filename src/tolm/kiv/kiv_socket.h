#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include <halvane/result.h>

#include "records/fields.h"
#include "runtime/clock.h"
#include "runtime/value.h"
#include "tolm/kiv/kiv_event.h"
#include "tolm/kiv/kiv_token.h"

namespace halvane {

/// The option bits that a socket announces to the service.
struct TolmConfig {
  class Builder {
   public:
    Builder& set(unsigned bit) {
      bits_ |= 1U << bit;
      return *this;
    }
    TolmConfig build() const { return {static_cast<std::int32_t>(bits_)}; }

   private:
    std::uint32_t bits_ = 0;
  };

  std::int32_t value = 0;
};

/// The client of the messaging service, over one WebSocket at a time. After a loss it resumes its server session by
/// itself, trying three times in a row: after 5, 15 and 30 seconds.
///
/// It is called, and calls its listeners, on its scope's strand. Its state and its messages may be read anywhere.
class KivSocket {
 public:
  struct Url {
    bool operator==(const Url&) const = default;

    std::string domain;
    std::string subdomain;
    std::uint16_t port = 443;
    /// With its leading "/".
    std::string path;
  };

  struct AppInfo {
    bool operator==(const AppInfo&) const = default;

    std::optional<std::string> version;
    std::optional<std::string> userAgent;
  };

  /// The upgrade request is on its way.
  struct Open {
    bool operator==(const Open&) const = default;
  };
  /// The upgrade has been answered, and the service has yet to acknowledge the connection.
  struct Connecting {
    bool operator==(const Connecting&) const = default;
  };
  struct Connected {
    bool operator==(const Connected&) const = default;

    /// The service's acknowledgement.
    KivMessage message;
  };
  struct Hold {
    bool operator==(const Hold&) const = default;
  };
  struct Disconnected {
    bool operator==(const Disconnected&) const = default;

    /// How long the last connection lasted.
    Duration connectionTime{};
  };

  struct ConnectionState {
    template <class Kind>
    bool is() const {
      return std::holds_alternative<Kind>(kind);
    }
    std::string toString() const;
    bool operator==(const ConnectionState&) const = default;

    std::variant<Disconnected, Open, Connecting, Connected, Hold> kind = Disconnected{0ms};
  };

  class TokenListener {
   public:
    virtual ~TokenListener() = default;
    /// Asked at every connect, and every 30 seconds while a connection rests on an `OAuthToken`.
    virtual Task<KivToken> getToken() = 0;
  };

  /// Gets, by type, each message that is not a chat message. The socket waits for each call.
  class MessageListener {
   public:
    virtual ~MessageListener() = default;
    virtual Task<> onType1(KivMessage) { co_return; }
    virtual Task<> onType2(KivMessage) { co_return; }
    virtual Task<> onType4(KivMessage) { co_return; }
    virtual Task<> onType43(KivMessage) { co_return; }
    virtual Task<> onType102(KivMessage) { co_return; }
    virtual Task<> onTypes250To253(KivMessage) { co_return; }
    virtual Task<> onOtherType(KivMessage) { co_return; }
  };

  class ChatMessageListener {
   public:
    virtual ~ChatMessageListener() = default;
    virtual void onChatType10(const KivMessage&) {}
    virtual void onChatType12(const KivMessage&) {}
    virtual void onChatType13(const KivMessage&) {}
    virtual void onChatType14(const KivMessage&) {}
    virtual void onChatType15(const KivMessage&) {}
    virtual void onChatType16(const KivMessage&) {}
    virtual void onChatType19(const KivMessage&) {}
    virtual void onChatType20(const KivMessage&) {}
    virtual void onChatType21(const KivMessage&) {}
    virtual void onChatType22(const KivMessage&) {}
    virtual void onChatType104(const KivMessage&) {}
    virtual void onChatType105(const KivMessage&) {}
    virtual void onChatType110(const KivMessage&) {}
  };

  struct Options {
    Url url;
    /// The user's id at the messaging service.
    std::string tolmId;
    std::string productId;
    TolmConfig config;
    std::optional<std::string> instanceId;
    std::optional<std::string> displayName;
    AppInfo appInfo;
    std::shared_ptr<TokenListener> tokenListener;
  };

  /// Opens nothing yet. The socket's tasks end with `parent`, which also closes its connection.
  static std::shared_ptr<KivSocket> create(const Scope& parent, Options options);

  virtual ~KivSocket() = default;

  /// The service's id for this client, from the latest acknowledgement that named one.
  virtual std::optional<std::string> sessionId() const = 0;
  virtual const Value<ConnectionState>& connectionState() const = 0;
  /// Every batch that arrives after subscribing, without the answers to requests. Nothing is buffered: the socket
  /// waits until each reader has taken a batch.
  virtual Stream<KivBatch> messages() const = 0;

  /// Starts connecting, unless a connection is open or being opened. If this attempt cannot open one, the failure goes
  /// to the scope's handler, the state stays where the attempt left it, and no other attempt follows.
  virtual void connect() = 0;
  /// Ends the connection, or the attempt or the wait in its place, until the next `connect`. What has been sent still
  /// leaves, even if the scope ends next. With `forgetSession` the next connection starts a new server session.
  virtual void disconnect(bool forgetSession) = 0;
  /// Only from `Connected`.
  virtual void hold() = 0;
  /// Only from `Hold`.
  virtual void resume() = 0;

  /// Queues the request at once, and returns the task that waits on the strand for its answer. The result is a failure
  /// without an open connection, when that ends, and after the request's time-out.
  virtual Task<Result<KivEvent>> send(KivEvent::Request request) = 0;

  virtual void setOnMessageListener(std::shared_ptr<MessageListener> listener) = 0;
  virtual void setOnChatMessageListener(std::shared_ptr<ChatMessageListener> listener) = 0;
};

template <>
inline constexpr auto fields<KivSocket::Url> = Fields{
    Field{&KivSocket::Url::domain},
    Field{&KivSocket::Url::subdomain},
    Field{&KivSocket::Url::port},
    Field{&KivSocket::Url::path},
};

template <>
inline constexpr auto fields<KivSocket::AppInfo> = Fields{
    Field{&KivSocket::AppInfo::version},
    Field{&KivSocket::AppInfo::userAgent},
};

}  // namespace halvane
