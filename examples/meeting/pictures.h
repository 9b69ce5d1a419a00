#pragma once

#include <cstdint>
#include <filesystem>

#include <halvane/video_frame.h>

// Colours are 0xRRGGBB.
namespace example {

/// A bar chart on a plain background, standing in for a shared screen. The bars grow with `step`.
halvane::VideoFrame paintChart(int width, int height, std::uint32_t background, int step);

/// Whether the picture's corner has this colour, as nearly as a video codec keeps it.
bool hasBackground(const halvane::VideoFrame& frame, std::uint32_t color);

/// Throws std::runtime_error when the file cannot be created.
void saveJpeg(const halvane::VideoFrame& frame, const std::filesystem::path& path);

}  // namespace example
