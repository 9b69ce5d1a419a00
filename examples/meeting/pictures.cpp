/*
 * Paints a test chart, recognises a picture by its corner and writes pictures as JPEG. Frames hold
 * a full plane of luma and two chroma planes at half the width and height. Painting and
 * recognising both convert colours with `pixelOf`, and the bars stay clear of the top left corner,
 * so a chart is recognised by the background it was painted with.
 */
#include "pictures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace example {
namespace {

using halvane::VideoFrame;

/// In video's range: luma from 16 to 235, chroma from 16 to 240.
struct Pixel {
  int y;
  int u;
  int v;
};

// Fixed-point arithmetic in 256ths. White, 0xFFFFFF, gives y = 16 + 56100 / 256 = 235, while the
// chroma weights cancel out and leave u and v at 128.
Pixel pixelOf(std::uint32_t color) {
  const auto channel = [&](int shift) { return static_cast<int>(color >> shift & 0xFF); };
  const int red = channel(16), green = channel(8), blue = channel(0);
  return {.y = 16 + (66 * red + 129 * green + 25 * blue) / 256,
          .u = 128 + (-38 * red - 74 * green + 112 * blue) / 256,
          .v = 128 + (112 * red - 94 * green - 18 * blue) / 256};
}

Pixel pixelAt(const VideoFrame& frame, int column, int row) {
  // Four neighbouring pixels share a chroma sample: column 5 of row 3 reads column 2 of row 1.
  // Rows are `stride` bytes apart, which may be more than the width.
  const auto chroma = [&](const VideoFrame::Plane& plane) { return plane.data[row / 2 * plane.stride + column / 2]; };
  return {.y = frame.y.data[row * frame.y.stride + column], .u = chroma(frame.u), .v = chroma(frame.v)};
}

JSAMPLE clamped(int sample) { return static_cast<JSAMPLE>(std::clamp(sample, 0, 255)); }

}  // namespace

VideoFrame paintChart(int width, int height, std::uint32_t background, int step) {
  constexpr int kBars = 6;
  const Pixel ground = pixelOf(background);
  const auto lumaSize = static_cast<std::size_t>(width) * height;
  // Derived from `packedSize`, so that the planes add up to exactly the size of a packed frame.
  const auto chromaSize = (VideoFrame::packedSize(width, height) - lumaSize) / 2;
  std::vector<std::uint8_t> pixels(lumaSize, ground.y);
  pixels.insert(pixels.end(), chromaSize, ground.u);
  pixels.insert(pixels.end(), chromaSize, ground.v);

  // Two pitches more than there are bars leave a margin on both sides. A width of 1280 gives a
  // pitch of 160 and bars 120 wide.
  const int pitch = width / (kBars + 2);
  const int baseline = height * 9 / 10;
  for (int bar = 1; bar <= kBars; ++bar) {
    // The cap keeps the tallest bar in the picture. At height 720 it is 90, so the sixth bar grows
    // from 120 rows at step 0 to at most 540, above a baseline at 648.
    const int length = bar * std::min(20 + step, height / (kBars + 2));
    for (int row = baseline - length; row < baseline; ++row) {
      // Only luma is written, so the bars keep the background's tint.
      std::fill_n(pixels.begin() + row * width + bar * pitch, pitch * 3 / 4, 210);
    }
  }
  return VideoFrame::fromPacked(width, height, std::move(pixels));
}

bool hasBackground(const VideoFrame& frame, std::uint32_t color) {
  const Pixel seen = pixelAt(frame, 0, 0);
  const Pixel wanted = pixelOf(color);
  // The worst of the three differences decides, with some room for what a codec loses.
  return std::max({std::abs(seen.y - wanted.y), std::abs(seen.u - wanted.u), std::abs(seen.v - wanted.v)}) < 12;
}

void saveJpeg(const VideoFrame& frame, const std::filesystem::path& path) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) throw std::runtime_error("Cannot create " + path.string());

  jpeg_error_mgr errors{};
  // The error manager must be in place before `jpeg_create_compress`, which may already report
  // through it.
  jpeg_compress_struct jpeg{.err = jpeg_std_error(&errors)};
  jpeg_create_compress(&jpeg);
  jpeg_stdio_dest(&jpeg, file.get());
  jpeg.image_width = frame.width;
  jpeg.image_height = frame.height;
  jpeg.input_components = 3;
  jpeg.in_color_space = JCS_YCbCr;
  // The defaults depend on the input colour space, which therefore has to be set first.
  jpeg_set_defaults(&jpeg);
  jpeg_start_compress(&jpeg, TRUE);

  std::vector<JSAMPLE> line;
  for (int row = 0; row < frame.height; ++row) {
    line.clear();
    for (int column = 0; column < frame.width; ++column) {
      // JPEG uses the whole range of a byte.
      const auto [y, u, v] = pixelAt(frame, column, row);
      // Stretches luma 16 to 235 onto 0 to 255, and chroma around its middle: 240 becomes 112 *
      // 255 / 224 + 128 = 255. Samples outside video's range would overshoot, hence the clamping.
      line.insert(line.end(), {clamped((y - 16) * 255 / 219), clamped((u - 128) * 255 / 224 + 128),
                               clamped((v - 128) * 255 / 224 + 128)});
    }
    JSAMPROW samples = line.data();
    jpeg_write_scanlines(&jpeg, &samples, 1);
  }
  // Writes out what is still buffered, so it must come after the last row and before the file
  // closes.
  jpeg_finish_compress(&jpeg);
  jpeg_destroy_compress(&jpeg);
}

}  // namespace example
