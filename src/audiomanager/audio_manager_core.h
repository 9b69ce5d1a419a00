#pragma once

#include <functional>

#include "support/slot.h"

namespace halvane::audiomanager {

/// Where a platform with audio routes would report them. Here the sound server routes the sound, so there is no
/// manager to ask and nothing notifies.
struct OndriAudioManagerCore {
  static OndriAudioManagerCore& instance();
  /// Throws "An operation is not implemented: Not yet implemented".
  [[noreturn]] static void getAudioManager();

  Slot<std::function<void(bool hasManager, bool isConnected)>> onBluetoothChanged{[](bool, bool) {}};
  Slot<std::function<void(bool hasManager)>> onHeadsetChanged{[](bool) {}};
  Slot<std::function<void(int)>> onFocusChanged{[](int) {}};
};

}  // namespace halvane::audiomanager
