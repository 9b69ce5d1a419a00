#pragma once

#include <memory>
#include <string>

namespace halvane::bench {

/// The WebRTC package alone, on loopback, with a running camera and microphone.
class BareMedia {
 public:
  BareMedia();
  ~BareMedia();

  /// Makes a pair of connections, and gives the milliseconds until one has the first frame of the other's video.
  double timeFirstFrame();

  // A two-way call between two processes, on one connection. Each description holds its candidates.
  std::string offer();
  std::string answer(const std::string& offer);
  void accept(const std::string& answer);
  /// The frames of the full size that have arrived in that call.
  int fullFrames() const;

 private:
  class Stack;
  class Peer;

  const std::unique_ptr<Stack> stack_;
  std::unique_ptr<Peer> peer_;
};

}  // namespace halvane::bench
