#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/media/signaling.h"

namespace halvane::binding {

/// Turns the package's ICE states into a sequence that has one Connected for every connection and reconnection.
/// The package may skip it on the way to Completed, and a restart that never loses the old path has it too early on
/// one side and not at all on the other.
class IceReporter {
 public:
  explicit IceReporter(std::function<void(IceConnectionState)> report) : report_(std::move(report)) {}

  void stateChanged(IceConnectionState state) {
    if (state == IceConnectionState::Connected && connected()) return;
    if (state == IceConnectionState::Completed && !connected()) report(IceConnectionState::Connected);
    report(state);
  }

  /// An offer and its answer are in effect, with this local ICE user name.
  void negotiated(std::string userName) {
    const bool restarted = !userName_.empty() && userName_ != userName;
    userName_ = std::move(userName);
    if (restarted && connected()) report(IceConnectionState::Connected);
  }

 private:
  bool connected() const { return state_ == IceConnectionState::Connected || state_ == IceConnectionState::Completed; }

  void report(IceConnectionState state) {
    state_ = state;
    report_(state);
  }

  const std::function<void(IceConnectionState)> report_;
  IceConnectionState state_ = IceConnectionState::New;
  std::string userName_;
};

}  // namespace halvane::binding
