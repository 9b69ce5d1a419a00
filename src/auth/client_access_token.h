#pragma once

#include <map>
#include <mutex>

#include <halvane/auth.h>

#include "runtime/async_mutex.h"

namespace halvane::auth {

class ClientAccessTokenImpl final : public ClientAccessToken {
 public:
  struct Refresher {
    std::function<Task<Result<ClientAccessTokenResponse>>(std::vector<std::string> arguments)> refreshTokenAPI;
    /// Runs once the new token is stored and the lock is free, so it may send requests of its own.
    std::function<Task<>()> afterRefresh;
    FailureCallback onFailure;
  };

  static ClientAccessTokenImpl& instance();

  // What the engine uses, since it never blocks.
  Task<std::string> token(std::optional<std::string> userId);
  Task<> update(std::optional<std::string> userId);
  void set(TokenGrant grant, Refresher refresher);

  std::string get(const std::optional<std::string>& userId) override;
  void set(TokenGrant grant, FailureCallback onFailure, RefreshTokenApi refreshTokenAPI) override;
  bool isAvailable(const std::optional<std::string>& userId) const override;
  void invalidate(const std::optional<std::string>& userId) override;
  void forceUpdate(const std::optional<std::string>& userId) override;

 private:
  struct User {
    std::string accessToken;
    std::optional<std::string> refreshToken;
    std::optional<std::int64_t> expiry;
    std::string callKey;
  };

  Task<> refresh(std::optional<std::string> userId);
  User userOf(const std::optional<std::string>& userId) const;
  Refresher refresher() const;
  std::vector<std::string> refreshArguments(const std::string& userId) const;
  void store(const std::string& userId, const ClientAccessTokenResponse& answer);

  AsyncMutex refreshing_;
  mutable std::mutex mutex_;
  std::map<std::string, User> users_;
  /// Client id, client secret, redirect URI and grant type.
  std::vector<std::string> credentials_;
  Refresher refresher_;
  bool refreshWithAccessToken_ = false;
};

}  // namespace halvane::auth
