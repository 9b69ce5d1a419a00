#pragma once

#include <atomic>
#include <complex>
#include <cstdint>
#include <memory>
#include <numbers>
#include <span>

#include <halvane/webrtc.h>

#include "platform/media/track.h"

namespace halvane::test {

/// Counts the chunks of sound that are loud and mostly one tone. Copies share the counts, so a copy serves as a
/// synthetic speaker's callback or as a track's sink. Ten milliseconds tell tones apart that lie 200 Hz apart or more.
class ToneDetector {
 public:
  explicit ToneDetector(double frequency = SyntheticMicrophone{}.frequency) : frequency_(frequency) {}

  void operator()(std::span<const std::int16_t> samples) const { (*this)({samples, kDeviceSampleRate, 1}); }

  void operator()(const platform::AudioChunk& chunk) const {
    const auto channels = static_cast<std::size_t>(chunk.channels);
    const double step = 2 * std::numbers::pi * frequency_ / chunk.sampleRate;
    std::complex<double> tone;
    double energy = 0;
    double frames = 0;
    for (std::size_t at = 0; at < chunk.samples.size(); at += channels, ++frames) {
      const double sample = chunk.samples[at];
      tone += sample * std::polar(1.0, step * frames);
      energy += sample * sample;
    }
    const bool loud = energy > frames * kQuiet * kQuiet;
    if (loud && 2 * std::norm(tone) / frames > 0.8 * energy) ++counts_->withTone;
    ++counts_->all;
  }

  int chunks() const { return counts_->all; }
  int chunksWithTone() const { return counts_->withTone; }
  /// Whether a fifth of a second of the tone has come.
  bool heard() const { return chunksWithTone() >= 20; }
  void reset() const { counts_->withTone = counts_->all = 0; }

 private:
  static constexpr double kQuiet = 500;

  struct Counts {
    std::atomic<int> all;
    std::atomic<int> withTone;
  };

  double frequency_;
  std::shared_ptr<Counts> counts_ = std::make_shared<Counts>();
};

}  // namespace halvane::test
