#pragma once

#include <string>

namespace halvane::platform {

struct DeviceInfo {
  /// "Linux", and the kernel's release.
  std::string systemName;
  std::string systemVersion;
  /// The machine's host name.
  std::string name;
};

DeviceInfo currentDevice();

}  // namespace halvane::platform
