#pragma once

#include <optional>

#include <api/video/video_frame.h>

#include <halvane/video_frame.h>

namespace halvane::binding {

/// Shares the pixels when they are I420 already. Nothing for a frame that cannot be converted.
std::optional<VideoFrame> fromNative(const webrtc::VideoFrame& frame);

/// Shares the pixels when the frame has an owner. Throws std::invalid_argument for a frame that makes no picture.
rtc::scoped_refptr<webrtc::VideoFrameBuffer> nativeBuffer(const VideoFrame& frame);

}  // namespace halvane::binding
