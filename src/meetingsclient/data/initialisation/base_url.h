#pragma once

#include <string>
#include <string_view>

// Both rules are matched by hand: std::regex recurses for each character, and a long address would overflow the stack.
namespace halvane {

/// Whether the host's base URL has an accepted form: "http" or "https", a dotted name without a port, perhaps a path,
/// and no closing "/".
bool isValidBaseUrl(std::string_view baseUrl);

struct MessagingDomain {
  std::string subDomain;
  std::string domain;

  bool operator==(const MessagingDomain&) const = default;
};

/// Under a custom domain the messaging service shares the conference server's host: its first label, and the rest.
/// Throws if the host has fewer than three labels.
MessagingDomain messagingDomainOf(std::string_view baseUrl);

}  // namespace halvane
