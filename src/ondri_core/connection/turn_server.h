#pragma once

#include <string>
#include <vector>

namespace halvane {

/// A session's access to the TURN relays.
struct TurnServer {
  std::string userName;
  std::string credential;
  std::vector<std::string> servers;

  /// Says only whether the user name and the credential are there.
  std::string toString() const;
};

}  // namespace halvane
