#pragma once

#include <variant>

#include "platform/media/signaling.h"

namespace halvane {

struct SignalingStateChange {
  SignalingState state = SignalingState::Stable;

  bool operator==(const SignalingStateChange&) const = default;
};

/// An event of a peer connection as a value, for an owner that keeps or queues them.
using PeerConnectionEvent = std::variant<SignalingStateChange>;

}  // namespace halvane
