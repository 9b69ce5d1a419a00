/*
 * Answers questions about the device: its user agent text, and which permissions are still needed.
 */
#include <fmt/format.h>

#include <halvane/host_services.h>
#include <halvane/platform.h>

#include "platform/device_info.h"

namespace halvane {

std::string IOSPlatform::userAgent(std::string_view appName) const {
  const auto device = platform::currentDevice();
  // For example, "Demo(iOS 17.0;iPhone)".
  return fmt::format("{}({} {};{})", appName, device.systemName, device.systemVersion, device.name);
}

std::unique_ptr<Platform> getPlatform() { return std::make_unique<IOSPlatform>(); }

bool PermissionsUtil::needAudioPermission() {
  // Every status other than `AUTHORIZED` counts as needing permission, a refusal included.
  return platformSettings().microphonePermission != AuthorizationStatus::AUTHORIZED;
}

bool PermissionsUtil::needVideoPermission() {
  return platformSettings().cameraPermission != AuthorizationStatus::AUTHORIZED;
}

}  // namespace halvane
