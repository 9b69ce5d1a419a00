#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <halvane/export.h>
#include <halvane/record.h>
#include <halvane/result.h>

/// The process's cache of client access tokens. The engine fills and refreshes it; a host rarely needs it.
namespace halvane::auth {

struct HALVANE_EXPORT AuthException : OndriMeetingsClientException {
  using OndriMeetingsClientException::OndriMeetingsClientException;
};

struct HALVANE_EXPORT ClientAccessTokenResponse {
  std::optional<std::string> clientAccessToken;
  std::optional<std::string> refreshToken;
  /// In milliseconds.
  std::optional<std::int64_t> expiresIn;

  bool operator==(const ClientAccessTokenResponse&) const = default;
};

/// A user's tokens, and the credentials with which every user's are refreshed.
struct TokenGrant {
  std::string userId;
  std::string accessToken;
  /// If it is empty, the access token serves for refreshing.
  std::string refreshToken;
  /// In milliseconds.
  std::optional<std::int64_t> expiresIn;
  /// An empty one leaves the user's earlier key.
  std::string callKey;
  std::string clientId;
  std::string clientSecret;
  std::string redirectUri;
  std::string grantType;
};

/// Any thread may use it, but `get` and `forceUpdate` block, so not from a callback of the engine.
class HALVANE_EXPORT ClientAccessToken {
 public:
  using FailureCallback = std::function<void(const AuthException&)>;
  /// Gets user id, refresh token, call key, client id, client secret, redirect URI and grant type, and answers once.
  using RefreshTokenApi = std::function<void(std::vector<std::string> arguments,
                                             std::function<void(Result<ClientAccessTokenResponse>)> answer)>;

  static ClientAccessToken& instance();

  /// The user's token, refreshed first if it is not available. If that fails it tells `onFailure` and gives "".
  virtual std::string get(const std::optional<std::string>& userId) = 0;
  virtual void set(TokenGrant grant, FailureCallback onFailure, RefreshTokenApi refreshTokenAPI) = 0;
  /// Whether the user has a token that has not expired.
  virtual bool isAvailable(const std::optional<std::string>& userId) const = 0;
  /// Makes the next `get` refresh.
  virtual void invalidate(const std::optional<std::string>& userId) = 0;
  /// Refreshes whatever the token's state. Throws `AuthException`.
  virtual void forceUpdate(const std::optional<std::string>& userId) = 0;

 protected:
  ~ClientAccessToken() = default;
};

}  // namespace halvane::auth
