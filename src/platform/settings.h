#pragma once

#include <filesystem>

#include <halvane/platform.h>

namespace halvane::platform {

/// The data directory, made with mode 0700 if it is missing. Throws if that fails.
std::filesystem::path dataDirectory();

/// Where a connection to `endpoint` really goes.
Endpoint routeTo(const Endpoint& endpoint);

}  // namespace halvane::platform
