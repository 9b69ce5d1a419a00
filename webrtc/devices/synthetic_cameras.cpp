/*
 * Provides a front and a back camera whose pictures are drawn in memory. Opening one draws a
 * backdrop with the label once, then starts a thread in film(), which copies the backdrop, adds a
 * moving square and hands the frame to the sink. Dropping the returned thread object stops the
 * filming and joins it.
 */
#include <algorithm>
#include <array>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "webrtc/devices/camera_driver.h"
#include "webrtc/devices/pacer.h"

namespace halvane::binding {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kFrontId = "synthetic-front";
constexpr std::string_view kBackId = "synthetic-back";
constexpr int kMaxFrameRate = 30;
// Keeps the pixel arithmetic within int: 8192 * 8192 is 67,108,864.
constexpr int kMaxSide = 8192;
// Full white in limited-range luma. Drawing changes luma alone, so marks keep the tint of the
// backdrop.
constexpr std::uint8_t kWhite = 235;

/// Glyphs of three by five dots. In octal each digit is one row, from the top.
constexpr std::string_view kAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// In the order of kAlphabet, as drawLabel() uses one index for both.
constexpr std::array<int, kAlphabet.size()> kGlyphs{
    075557, 026227, 071747, 071717, 055711, 074717, 074757, 071111, 075757, 075717, 025755, 065656,
    034443, 065556, 074647, 074644, 034553, 055755, 072227, 011152, 055655, 044447, 057755, 065555,
    025552, 065644, 025563, 065655, 034216, 072222, 055557, 055552, 055775, 055255, 055222, 071247};

/// A picture that is being drawn.
class Canvas {
 public:
  Canvas(int width, int height, std::uint32_t rgb)
      : width_(width), height_(height), pixels_(VideoFrame::packedSize(width, height)) {
    // BT.601, in the limited range.
    const auto channel = [rgb](int red, int green, int blue, int offset) {
      const auto part = [rgb](int shift) { return static_cast<int>(rgb >> shift & 0xFF); };
      // The factors are scaled by 256, and 128 rounds. For white, luma is (220 * 255 + 128) >> 8 =
      // 219, plus 16 gives 235.
      return static_cast<std::uint8_t>(((red * part(16) + green * part(8) + blue * part(0) + 128) >> 8) + offset);
    };
    // Luma comes first, and the rest is split evenly between the two chroma planes.
    const auto u = std::fill_n(pixels_.begin(), width * height, channel(66, 129, 25, 16));
    const auto v = std::fill_n(u, (pixels_.end() - u) / 2, channel(-38, -74, 112, 128));
    std::fill(v, pixels_.end(), channel(112, -94, -18, 128));
  }

  void drawLabel(std::string_view label) {
    // Each letter takes three dots and a gap. For two letters in 640x360, columns is 9 and dot is
    // min(640 / 11, 18) = 18; the text is 7 dots or 126 pixels wide, so left is 257.
    const int columns = 4 * static_cast<int>(label.size()) + 1;
    const int dot = std::max(1, std::min(width_ / (columns + 2), height_ / 20));
    int left = (width_ - (columns - 2) * dot) / 2;
    for (const unsigned char letter : label) {
      const auto index = kAlphabet.find(static_cast<char>(std::toupper(letter)));
      // An unknown character leaves a blank of the same width.
      const int glyph = index == std::string_view::npos ? 0 : kGlyphs.at(index);
      for (int place = 0; place < 15; ++place) {
        // Place 0 is bit 14, the top left dot; place 7 is bit 7, in the third row and middle
        // column.
        if (glyph >> (14 - place) & 1) drawSquare(left + place % 3 * dot, height_ / 6 + place / 3 * dot, dot);
      }
      left += 4 * dot;
    }
  }

  /// The square swings from side to side, once in sixty frames.
  void drawMovingSquare(int frameNumber) {
    // In 640x360 the side is 72, so the square starts at 568, reaches 0 at frame 30 and is back at
    // 568 at frame 60.
    const int side = std::max(1, std::min(width_, height_) / 5);
    drawSquare((width_ - side) * std::abs(frameNumber % 60 - 30) / 30, height_ * 3 / 5, side);
  }

  VideoFrame finish() && { return VideoFrame::fromPacked(width_, height_, std::move(pixels_)); }

 private:
  // Clips at the left, right and bottom, since a long label can be wider than the picture. The top
  // must not be negative.
  void drawSquare(int left, int top, int side) {
    for (int row = top; row < std::min(top + side, height_); ++row) {
      const auto line = pixels_.begin() + std::ptrdiff_t{row} * width_;
      std::fill(line + std::clamp(left, 0, width_), line + std::clamp(left + side, 0, width_), kWhite);
    }
  }

  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
};

void film(const std::stop_token& stop, const Canvas& backdrop, int fps, const platform::FrameSink& sink) {
  // With no backlog, late frames are skipped rather than sent in a burst.
  Pacer pacer(Pacer::Clock::duration(1s) / fps, 0s);
  std::mutex mutex;
  std::condition_variable_any stopped;
  for (int frameNumber = 0; !stop.stop_requested(); ++frameNumber) {
    Canvas canvas = backdrop;
    canvas.drawMovingSquare(frameNumber);
    sink(std::move(canvas).finish());

    std::unique_lock lock(mutex);
    // The predicate never holds, so this sleeps until the next beat or a stop request, which ends
    // the wait at once.
    stopped.wait_until(lock, stop, pacer.nextBeat(), [] { return false; });
  }
}

class SyntheticDriver final : public CameraDriver {
 public:
  explicit SyntheticDriver(SyntheticCameras options) : options_(std::move(options)) {}

  std::vector<platform::Camera> cameras() const override {
    const std::vector<platform::CaptureFormat> formats{
        {320, 180, kMaxFrameRate}, {640, 360, kMaxFrameRate}, {1280, 720, kMaxFrameRate}, {1920, 1080, kMaxFrameRate}};
    return {{std::string(kFrontId), "Synthetic front camera", CameraPosition::Front, formats},
            {std::string(kBackId), "Synthetic back camera", CameraPosition::Back, formats}};
  }

  std::shared_ptr<void> open(const platform::CaptureRequest& request, platform::FrameSink sink) const override {
    // The configured size wins only if both sides are positive; otherwise the requested format
    // counts.
    const bool sized = options_.width > 0 && options_.height > 0;
    const int width = sized ? options_.width : request.format.width;
    const int height = sized ? options_.height : request.format.height;
    if (std::min(width, height) <= 0 || std::max(width, height) > kMaxSide) {
      throw std::runtime_error("The camera " + request.cameraId + " has no such format");
    }

    // Inverting tells the back camera apart: 0x204060 becomes 0xDFBF9F, as Canvas ignores the top
    // byte.
    Canvas backdrop(width, height, request.cameraId == kFrontId ? options_.color : ~options_.color);
    backdrop.drawLabel(options_.label);
    // At least 1, since film() divides by it.
    const int fps = std::clamp(request.fps, 1, kMaxFrameRate);
    return std::make_shared<std::jthread>(film, std::move(backdrop), fps, std::move(sink));
  }

 private:
  const SyntheticCameras options_;
};

}  // namespace

std::unique_ptr<CameraDriver> cameraDriver(SyntheticCameras options) {
  return std::make_unique<SyntheticDriver>(std::move(options));
}

}  // namespace halvane::binding
