#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <halvane/export.h>

// What the engine knows of the machine that it runs on. From any thread.
namespace halvane {

class HALVANE_EXPORT Platform {
 public:
  virtual ~Platform() = default;

  /// The code by which the servers know this kind of client.
  virtual std::string osCode() const = 0;
  /// "appName(system version;device)".
  virtual std::string userAgent(std::string_view appName) const = 0;
};

/// The servers treat this engine as the client "IOS", whatever system it runs on.
class HALVANE_EXPORT IOSPlatform final : public Platform {
 public:
  std::string osCode() const override { return "IOS"; }
  std::string userAgent(std::string_view appName) const override;
};

HALVANE_EXPORT std::unique_ptr<Platform> getPlatform();

/// Whether a device still lacks the user's authorization, as the platform settings have it now. It never prompts.
struct HALVANE_EXPORT PermissionsUtil {
  static bool needAudioPermission();
  static bool needVideoPermission();
};

}  // namespace halvane
