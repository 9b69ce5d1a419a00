#pragma once

#include <memory>
#include <string>

#include "standin/loop.h"

namespace halvane::standin {

/// Answers STUN binding requests on a loopback port. It reports the sender's port at 127.0.0.2, since WebRTC drops a
/// reflexive candidate that equals the host's own. It lives on the loop.
class StunResponder {
 public:
  explicit StunResponder(Loop& loop);
  ~StunResponder();

  std::string url() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace halvane::standin
