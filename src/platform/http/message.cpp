#include "platform/http/message.h"

#include <boost/url/encode.hpp>
#include <boost/url/rfc/unreserved_chars.hpp>
#include <fmt/format.h>

#include "support/text.h"

namespace halvane::platform {

std::optional<std::string> headerValue(const Pairs& headers, std::string_view name) {
  for (const auto& [each, text] : headers) {
    if (equalsIgnoringCase(each, name)) return text;
  }
  return std::nullopt;
}

void checkHeaders(const Pairs& headers) {
  constexpr std::string_view kForbidden("\r\n\0", 3);
  for (const auto& [name, text] : headers) {
    if (name.find_first_of(kForbidden) != name.npos) throw TransportError("A header's name holds a line break or NUL");
    if (text.find_first_of(kForbidden) != text.npos) {
      throw TransportError(fmt::format("The header {} holds a line break or NUL", name));
    }
  }
}

std::string percentEncoded(std::string_view text) { return boost::urls::encode(text, boost::urls::unreserved_chars); }

std::string queryOf(const Pairs& parameters) {
  std::string query;
  for (const auto& [name, text] : parameters) {
    query += fmt::format("{}{}={}", query.empty() ? '?' : '&', percentEncoded(name), percentEncoded(text));
  }
  return query;
}

}  // namespace halvane::platform
