/*
 * Converts pictures between the package's frames and the binding's own, passing on references to
 * the pixels where possible. One direction turns the buffer into I420 and ties a package reference
 * to the owner of the result. The other checks the frame, wraps its planes, and copies them only
 * when no owner keeps them alive.
 */
#include "webrtc/frames.h"

#include <api/video/i420_buffer.h>
#include <common_video/include/video_frame_buffer.h>

namespace halvane::binding {
namespace {

/// The most that VP8 can describe.
constexpr int kMaxSide = 16'383;

bool isPicture(const VideoFrame& frame) {
  const auto fits = [](int side) { return side > 0 && side <= kMaxSide; };
  const auto holds = [](VideoFrame::Plane plane, int width) { return plane.data && plane.stride >= width; };
  return fits(frame.width) && fits(frame.height) && holds(frame.y, frame.width) &&
         holds(frame.u, frame.chromaWidth()) && holds(frame.v, frame.chromaWidth()) && frame.rotation >= 0 &&
         frame.rotation < 360 && frame.rotation % 90 == 0;
}

}  // namespace

std::optional<VideoFrame> fromNative(const webrtc::VideoFrame& frame) {
  // The reference released from the smart pointer here is given back by the owner's deleter below.
  auto* pixels = frame.video_frame_buffer()->ToI420().release();
  if (!pixels) return std::nullopt;
  return VideoFrame{
      .width = pixels->width(),
      .height = pixels->height(),
      .y = {pixels->DataY(), pixels->StrideY()},
      .u = {pixels->DataU(), pixels->StrideU()},
      .v = {pixels->DataV(), pixels->StrideV()},
      .rotation = frame.rotation(),
      .owner = {pixels, [](const webrtc::I420BufferInterface* shared) { shared->Release(); }},
  };
}

rtc::scoped_refptr<webrtc::VideoFrameBuffer> nativeBuffer(const VideoFrame& frame) {
  if (!isPicture(frame)) throw std::invalid_argument("The frame's size, planes or rotation make no I420 picture");
  auto shared = webrtc::WrapI420Buffer(frame.width, frame.height, frame.y.data, frame.y.stride, frame.u.data,
                                       frame.u.stride, frame.v.data, frame.v.stride, [owner = frame.owner] {});
  // The lambda above holds the owner while the buffer lives. Without an owner nothing keeps the
  // planes past this call.
  if (frame.owner) return shared;
  return webrtc::I420Buffer::Copy(*shared);
}

}  // namespace halvane::binding
