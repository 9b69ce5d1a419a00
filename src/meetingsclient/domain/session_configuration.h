#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <halvane/configurations.h>

namespace halvane {

/// The session's configuration as the engine holds it: what the host sees, and the means to change it.
class SessionConfiguration : public OndriMeetingsConfigurations {
 public:
  using OndriMeetingsConfigurations::OndriMeetingsConfigurations;

  void updateConferenceACL(AclValue acl);
  void updateUserACLName(std::optional<std::string> name);
  void updateUserACLValue(AclValue acl);

  /// The server's time minus this machine's.
  void setServerTimeOffset(std::int64_t millis);
  void setGlobalSettings(std::optional<GlobalSettings> settings);
  void setUiPreference(std::optional<UIPreference> preference);

  using OndriMeetingsConfigurations::currentConferenceACL;
};

}  // namespace halvane
