#pragma once

#include <memory>

#include <api/media_stream_interface.h>

#include "platform/media/track.h"
#include "webrtc/stack.h"

namespace halvane::binding {

// To be called on the signaling thread.
std::shared_ptr<platform::AudioTrack> wrapTrack(const std::shared_ptr<Stack>& stack,
                                                rtc::scoped_refptr<webrtc::AudioTrackInterface> native);
std::shared_ptr<platform::VideoTrack> wrapTrack(const std::shared_ptr<Stack>& stack,
                                                rtc::scoped_refptr<webrtc::VideoTrackInterface> native);

/// Null unless the track belongs to that stack.
rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> nativeTrack(const Stack& stack, const platform::Track* track);

}  // namespace halvane::binding
