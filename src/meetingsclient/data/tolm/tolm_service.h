#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace halvane {

// How the messaging service knows this product, on every channel.
inline constexpr std::string_view kTolmProductId = "QV";
/// The option bits that a client announces.
inline constexpr std::int32_t kTolmConfigurationBits = 15;

/// What follows the domain: a custom domain serves the messaging service under "/tolmsrv".
inline std::string tolmServicePath(bool isCustomDomain) { return isCustomDomain ? "/tolmsrv" : ""; }

}  // namespace halvane
