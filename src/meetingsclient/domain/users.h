#pragma once

#include <optional>
#include <string>
#include <vector>

#include <halvane/remote_configs.h>
#include <halvane/vocabulary.h>

#include "runtime/task.h"

// What the whole process knows of users: the roles' labels, and the host's way of naming them.
namespace halvane {

/// Replaces the table behind `details`.
void setUserRoles(std::optional<UserRoles> roles);

/// Keeps the display-name listener of the client singleton where the layers below the client can reach it.
/// Returns the one before.
DisplayNameListener setDisplayNameListener(DisplayNameListener listener);
bool hasDisplayNameListener();

/// Asks the host for the names of these plain account ids. Absent if it has no listener, or gives no answer.
Task<std::optional<DisplayNames>> askDisplayNames(std::vector<std::string> plainUserIds);

}  // namespace halvane
