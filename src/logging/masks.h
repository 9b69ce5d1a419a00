#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace halvane {

enum class Mask {
  /// "***"
  STARS,
  /// true, or false for a value that is null or empty.
  PRESENCE,
};

/// `text` with the value after each of `keys` masked. It goes by the look of `"key": value` and `key=value`, at any
/// depth, so it also serves for addresses, for JSON inside a JSON string, and for JSON that is broken or cut short.
std::string masked(std::string_view text, std::initializer_list<std::string_view> keys, Mask mask = Mask::STARS);

/// Masks every credential, session key, SDP and candidate that an address or an HTTP body can hold.
std::string withoutSecrets(std::string_view text);

}  // namespace halvane
