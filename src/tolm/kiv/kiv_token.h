#pragma once

#include <optional>
#include <string>
#include <utility>

namespace halvane {

/// A ticket for the messaging service: an `OndriToken` or an `OAuthToken`. It has no text form.
class KivToken {
 public:
  struct Scopes {
    std::string organisation;
    std::string user;
    std::string operation;
  };

  /// Neither the kind nor the scopes count.
  bool operator==(const KivToken& other) const { return value == other.value && authType == other.authType; }

  std::string value;
  std::string authType;
  /// Present for an `OAuthToken` only.
  std::optional<Scopes> scopes;

 protected:
  KivToken(std::string ticket, std::string type, std::optional<Scopes> granted)
      : value(std::move(ticket)), authType(std::move(type)), scopes(std::move(granted)) {}
};

/// The engine's own access token.
struct OndriToken : KivToken {
  OndriToken(std::string ticket, std::string type) : KivToken(std::move(ticket), std::move(type), std::nullopt) {}
};

/// A ticket that the socket keeps renewing while it is connected.
struct OAuthToken : KivToken {
  OAuthToken(std::string ticket, std::string type, Scopes granted)
      : KivToken(std::move(ticket), std::move(type), std::move(granted)) {}
};

}  // namespace halvane
