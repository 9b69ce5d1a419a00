#pragma once

#include <optional>
#include <string>
#include <unordered_map>

namespace halvane::standin {

/// A new credential that cannot be guessed.
std::string makeSecret();

/// The access tokens that were handed out. All stay valid: a polling client keeps its first one as its ticket.
class Tokens {
 public:
  std::string issue(const std::string& userId);
  std::optional<std::string> userOf(const std::optional<std::string>& token) const;

 private:
  std::unordered_map<std::string, std::string> users_;
};

}  // namespace halvane::standin
