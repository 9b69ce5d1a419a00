/*
 * Replaces the values of given keys in a text without parsing it. `masked` walks the text word by
 * word; when a word equals a key and a separator follows, `endOfValue` finds the extent of the
 * value and `maskOf` gives its replacement. Text between the values is copied unchanged.
 */
#include "logging/masks.h"

#include <algorithm>

namespace halvane {
namespace {

bool isKeyCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Gives the text's size where the search gives `npos`, so the result can be used as an index
// straight away.
std::size_t skipAny(std::string_view text, std::size_t from, std::string_view set) {
  return std::min(text.find_first_not_of(set, from), text.size());
}

/// Where the value at `start` ends. A quoted one closes with a quote that is escaped as deeply as its opening one.
std::size_t endOfValue(std::string_view text, std::size_t start) {
  // Without a closing bracket, `npos` is capped at size - 1, and the value runs to the end of the
  // text.
  if (text.substr(start).starts_with('[')) return std::min(text.find(']', start), text.size() - 1) + 1;
  const auto quote = skipAny(text, start, "\\");
  if (!text.substr(quote).starts_with('"')) return std::min(text.find_first_of("&,}\"<\r\n", start), text.size());

  const auto depth = quote - start;
  for (auto end = text.find('"', quote + 1); end != text.npos; end = text.find('"', end + 1)) {
    const auto backslashes = end - text.find_last_not_of('\\', end - 1) - 1;
    // Each level of nesting doubles the backslashes and adds one. At depth 0 an even count closes,
    // so \" is skipped. At depth 1 the count modulo 4 must be 1: \" closes, while \\\" belongs to
    // the value.
    if (backslashes % (2 * depth + 2) == depth) return end + 1;
  }
  // The closing quote was cut off, so all that remains counts as the value.
  return text.size();
}

std::string maskOf(std::string_view secret, Mask mask) {
  if (mask == Mask::PRESENCE)
    return secret == "null" || secret.find_first_not_of("\\\"") == secret.npos ? "false" : "true";
  // Takes the opening quote with its backslashes, so that a masked value inside a nested JSON
  // string stays well formed: \"abc\" becomes \"***\".
  const auto quote = std::string(secret.substr(0, secret.find_first_not_of('\\') + 1));
  return quote.ends_with('"') ? quote + "***" + quote : "***";
}

}  // namespace

std::string masked(std::string_view text, std::initializer_list<std::string_view> keys, Mask mask) {
  std::string result;
  std::size_t copied = 0;
  for (std::size_t at = 0; at < text.size();) {
    const auto word =
        std::string_view(text.begin() + at, std::find_if_not(text.begin() + at, text.end(), isKeyCharacter));
    // Moves on by at least one character, or the loop would stall on punctuation.
    at += std::max<std::size_t>(word.size(), 1);
    if (std::ranges::find(keys, word) == keys.end()) continue;

    const auto separator = skipAny(text, at, "\\\" \t");
    if (separator == text.size() || (text[separator] != ':' && text[separator] != '=')) continue;
    const auto start = skipAny(text, separator + 1, " \t\r\n");
    // For "ticket=abc&x=1" the value spans 7 to 10, giving "ticket=***&x=1". The scan resumes
    // after the value, so nothing inside it is taken for a key.
    at = endOfValue(text, start);
    result.append(text.substr(copied, start - copied)).append(maskOf(text.substr(start, at - start), mask));
    copied = at;
  }
  return result.append(text.substr(copied));
}

std::string withoutSecrets(std::string_view text) {
  // Keys match whole words and by exact case, which is why one of them appears in two spellings.
  return masked(text, {"clientotp", "callkey", "clientAccessToken", "clientaccesstoken", "refreshToken", "ticket", "xa",
                       "description", "ice_candidate", "ice_candidates", "offerSdp", "answerSdp", "candidate",
                       "turnUserName", "turnCredential"});
}

}  // namespace halvane
