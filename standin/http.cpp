#include "standin/http.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace halvane::standin {
namespace {

bool equalsIgnoringCase(std::string_view left, std::string_view right) {
  return std::ranges::equal(left, right,
                            [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
}

std::string decode(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char byte = text[i] == '+' ? ' ' : text[i];
    if (byte == '%' && i + 2 < text.size()) {
      std::from_chars(text.data() + i + 1, text.data() + i + 3, byte, 16);
      i += 2;
    }
    decoded += static_cast<char>(byte);
  }
  return decoded;
}

}  // namespace

std::string Request::path() const { return target.substr(0, target.find('?')); }

Pairs Request::parameters() const {
  Pairs pairs;
  for (auto start = target.find('?'); start != std::string::npos;) {
    const auto end = target.find('&', ++start);
    const auto pair = std::string_view(target).substr(start, end - start);
    const auto equals = pair.find('=');
    pairs.emplace_back(decode(pair.substr(0, equals)), equals == pair.npos ? "" : decode(pair.substr(equals + 1)));
    start = end;
  }
  return pairs;
}

std::optional<std::string> Request::parameter(std::string_view name) const {
  for (const auto& [key, value] : parameters()) {
    if (key == name) return value;
  }
  return std::nullopt;
}

std::optional<std::string> Request::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (equalsIgnoringCase(key, name)) return value;
  }
  return std::nullopt;
}

bool Request::isUpgrade() const { return equalsIgnoringCase(header("Upgrade").value_or(""), "websocket"); }

Matcher pathEndsWith(std::string suffix) {
  return [suffix = std::move(suffix)](const Request& request) { return request.path().ends_with(suffix); };
}

Matcher upgrades() { return &Request::isUpgrade; }

Response Response::json(std::string body, int status) {
  return {.status = status, .headers = {{"Content-Type", "application/json"}}, .body = std::move(body)};
}

Response Response::corruptUpgrade(std::optional<std::string> accept) {
  Response response{.status = 101, .headers = {{"Upgrade", "websocket"}, {"Connection", "Upgrade"}}};
  if (accept) response.headers.emplace_back("Sec-WebSocket-Accept", *accept);
  return response;
}

}  // namespace halvane::standin
