/*
 * Makes random secrets, issues them as tokens and finds the user behind a token.
 */
#include "standin/tokens.h"

#include <array>
#include <cstdint>
#include <stdexcept>

#include <fmt/format.h>
#include <openssl/rand.h>

#include "standin/settings.h"

namespace halvane::standin {

std::string makeSecret() {
  std::array<std::uint8_t, 12> bytes{};
  if (RAND_bytes(bytes.data(), bytes.size()) != 1) throw std::runtime_error("The system gives no random bytes");
  // Twelve bytes give 24 hex digits; padding each to two turns 0x0a into "0a", not "a".
  return fmt::format("{}{:02x}", kSecretPrefix, fmt::join(bytes, ""));
}

std::string Tokens::issue(const std::string& userId) { return users_.emplace(makeSecret(), userId).first->first; }

std::optional<std::string> Tokens::userOf(const std::optional<std::string>& token) const {
  // An absent token is looked up as an empty one, which `issue` never stores.
  const auto found = users_.find(token.value_or(""));
  return found != users_.end() ? std::optional(found->second) : std::nullopt;
}

}  // namespace halvane::standin
