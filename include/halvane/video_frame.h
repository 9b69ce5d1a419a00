#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace halvane {

/// One picture in I420: a luma plane, and two chroma planes of half its width and height (rounded up).
/// Copies share the pixels, which never change, so a frame may be kept and passed between threads.
struct VideoFrame {
  struct Plane {
    const std::uint8_t* data = nullptr;
    /// Bytes from the start of one row to the start of the next.
    int stride = 0;
  };

  int width = 0;
  int height = 0;
  Plane y;
  Plane u;
  Plane v;
  /// Degrees to turn the picture clockwise before showing it: 0, 90, 180 or 270.
  int rotation = 0;
  /// Keeps the planes alive. A pushed frame that has no owner is copied before the push returns.
  std::shared_ptr<const void> owner;

  int chromaWidth() const { return (width + 1) / 2; }
  int chromaHeight() const { return (height + 1) / 2; }

  /// The bytes that the three planes of a picture take without padding.
  static constexpr std::size_t packedSize(int width, int height) {
    const auto columns = static_cast<std::size_t>(width);
    const auto rows = static_cast<std::size_t>(height);
    return columns * rows + 2 * ((columns + 1) / 2) * ((rows + 1) / 2);
  }

  /// Takes over the Y, U and V planes, which lie one after the other without padding.
  /// Throws std::invalid_argument unless there are `packedSize(width, height)` bytes.
  static VideoFrame fromPacked(int width, int height, std::vector<std::uint8_t> pixels) {
    if (width <= 0 || height <= 0 || pixels.size() != packedSize(width, height)) {
      throw std::invalid_argument("The pixels do not make an I420 picture of that size");
    }
    auto owner = std::make_shared<const std::vector<std::uint8_t>>(std::move(pixels));
    VideoFrame frame{.width = width, .height = height, .y = {}, .u = {}, .v = {}, .rotation = 0, .owner = owner};
    frame.y = {owner->data(), width};
    frame.u = {frame.y.data + std::ptrdiff_t{width} * height, frame.chromaWidth()};
    frame.v = {frame.u.data + std::ptrdiff_t{frame.chromaWidth()} * frame.chromaHeight(), frame.chromaWidth()};
    return frame;
  }
};

/// Where the frames of local video tracks come from.
class VideoSource {
 public:
  virtual ~VideoSource() = default;

  /// Hands a frame to every track of this source, stamped with the time of the call. Any thread may push.
  /// Throws std::invalid_argument for a frame whose size, planes or rotation make no picture.
  virtual void pushFrame(const VideoFrame& frame) = 0;
};

}  // namespace halvane
