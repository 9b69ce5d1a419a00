#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <halvane/client.h>
#include <halvane/platform.h>

namespace example {

extern const std::string_view kUsage;

struct Options {
  halvane::SessionCredentials credentials;
  halvane::OndriMeetingsRemoteConfigs configs{.appName = "HalvaneExample", .bundleId = "org.example.halvane"};
  halvane::PlatformSettings platform;
  std::string name;
  std::string title = "Meeting";
  bool synthetic = false;
  /// Where the demo saves its pictures, if it is to be played.
  std::optional<std::filesystem::path> demo;

  bool starts() const { return configs.meetingAction == halvane::OndriMeetingsRemoteConfigs::Action::START; }
};

/// Throws std::invalid_argument for arguments that do not fit `kUsage`.
Options parseOptions(const std::vector<std::string>& arguments);

}  // namespace example
