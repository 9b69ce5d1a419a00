#pragma once

#include <memory>

#include <halvane/webrtc.h>

#include "console.h"
#include "options.h"

namespace example {

/// One side's part in `make demo`. The guest, who comes in as a listener, raises a hand, is allowed to speak, shares a
/// screen and is muted. Each side checks that the pictures and the sound that arrive are the other's.
class Demo {
 public:
  explicit Demo(Options options);

  /// Synthetic devices with this side's colour and tone, and a speaker that the demo listens to.
  halvane::WebRtcOptions devices() const;

  /// To be called in the meeting. The host's part stops short of ending it. Throws when a step does not come about.
  void play(Client& client) const;

 private:
  class Ear;

  void playHost(Client& client) const;
  void playGuest(Client& client) const;
  void seeAndHear(Client& client) const;
  /// Waits for pictures of this colour in the videos of `members`, and saves one.
  void watch(const auto& members, std::uint32_t color, const std::string& subject) const;

  const Options options_;
  const std::shared_ptr<Ear> ear_;
};

}  // namespace example
