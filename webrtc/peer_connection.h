#pragma once

#include <memory>

#include "platform/media/media_engine.h"
#include "webrtc/stack.h"

namespace halvane::binding {

/// Null when the package refuses the configuration. To be called on the signaling thread.
std::shared_ptr<platform::PeerConnection> openConnection(const std::shared_ptr<Stack>& stack,
                                                         const RtcConfiguration& configuration,
                                                         const platform::NetworkPolicy& network,
                                                         platform::PeerConnectionEvents events);

}  // namespace halvane::binding
