#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <halvane/exception.h>

namespace halvane::platform {

/// Names with their values, in the order in which they travel.
using Pairs = std::vector<std::pair<std::string, std::string>>;

enum class Method { GET, POST, PUT, DELETE };

struct HttpRequest {
  Method method = Method::GET;
  /// Already percent-encoded.
  std::string url;
  Pairs headers;
  std::optional<std::string> body;
};

struct HttpResponse {
  int status = 0;
  std::string reason;
  Pairs headers;
  /// Converted to UTF-8 if the response names another character set.
  std::string body;
};

/// No whole response came. Its message never quotes the address, whose query may hold credentials.
struct TransportError : OndriMeetingsClientException {
  using OndriMeetingsClientException::OndriMeetingsClientException;
};

/// The first header of that name, in any case.
std::optional<std::string> headerValue(const Pairs& headers, std::string_view name);

/// Throws if a header could break out of its line.
void checkHeaders(const Pairs& headers);

/// `text` as one path segment or one query value.
std::string percentEncoded(std::string_view text);

/// "?a=1&b=2", or nothing for no parameters.
std::string queryOf(const Pairs& parameters);

}  // namespace halvane::platform
