/*
 * Checks the form of a base URL and splits its host into a subdomain and a domain. Both functions
 * work on views that skip shortens from the front, so each step sees what the earlier ones left
 * over. The check answers with a bool, while the split throws if the host does not fit.
 */
#include "meetingsclient/data/initialisation/base_url.h"

#include <algorithm>

#include <fmt/format.h>

#include <halvane/exception.h>

#include "support/text.h"

namespace halvane {
namespace {

bool skip(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

bool isOneOf(char c, std::string_view set) { return set.find(c) != set.npos; }

bool isAlphanumeric(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool isNameCharacter(char c) { return isAlphanumeric(c) || isOneOf(c, "-_[\\]^`"); }

bool isTailCharacter(char c) { return isAlphanumeric(c) || isOneOf(c, "/_ .-#&?%"); }

/// A name, a dot, any tail characters, and one last character that may be almost anything.
bool isNameAndTail(std::string_view text) {
  const auto nameLength = std::ranges::find_if_not(text, isNameCharacter) - text.begin();
  text.remove_prefix(nameLength);
  if (nameLength == 0 || !skip(text, ".") || text.empty()) return false;
  while (text.size() > 1 && isTailCharacter(text.front())) text.remove_prefix(1);
  // The loop keeps back one character, which may be a multi-byte one. "a.b:80" fails because ":80"
  // is left over, and a closing "/" fails as the last character.
  return utf8SequenceLength(text) == text.size() && !isOneOf(text.front(), "/| \t\n\v\f\r");
}

[[noreturn]] void refuse(std::string_view what) {
  throw OndriMeetingsClientException(fmt::format(
      "Unable to extract {}, Invalid URL! either replace the baseUrl or set isCustomDomain as false", what));
}

}  // namespace

bool isValidBaseUrl(std::string_view baseUrl) {
  // One slash is enough here, and the next line takes a second if there is one.
  if (!skip(baseUrl, "http:/") && !skip(baseUrl, "https:/")) return false;
  skip(baseUrl, "/");
  if (isNameAndTail(baseUrl)) return true;
  // "www" may be followed by any one character of the same line.
  if (!skip(baseUrl, "www") || baseUrl.empty() || isOneOf(baseUrl.front(), "\n\r")) return false;
  // "www/a.b" fails the first attempt because no dot follows the name, but passes here once the
  // "/" is dropped.
  return isNameAndTail(baseUrl.substr(utf8SequenceLength(baseUrl)));
}

MessagingDomain messagingDomainOf(std::string_view baseUrl) {
  if (!skip(baseUrl, "https://")) skip(baseUrl, "http://");
  const auto host = baseUrl.substr(0, baseUrl.find('/'));
  const auto dots = std::ranges::count(host, '.');
  // Empty labels are refused first, so the cuts below always find text on both sides of a dot.
  if (dots == 0 || host.starts_with('.') || host.ends_with('.') || host.find("..") != host.npos) {
    refuse("subdomain & domain");
  }
  const auto subDomain = host.substr(0, host.find('.'));
  // "a.b.c" gives "a" and "b.c", while "b.c" has a single dot and is refused.
  if (dots == 1 || trimmed(subDomain).empty()) refuse("subdomain");
  return {std::string(subDomain), std::string(host.substr(subDomain.size() + 1))};
}

}  // namespace halvane
