#pragma once

#include <string>
#include <string_view>

#include "logging/client_log.h"

namespace halvane::kiv {

inline constexpr std::string_view kLogTag = "TolmWebSockets";

/// An address or a JSON text with each ticket and each "xa" only as present or absent.
std::string withoutKeys(std::string_view text);

/// Writes to the debug logger, if one is set.
template <class... Args>
void trace(fmt::format_string<Args...> format, Args&&... args) {
  if (Log::isEnabled()) Log::d(kLogTag, fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace halvane::kiv
