#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/media/track.h"

namespace halvane::platform {

/// Hands media to the sinks that are attached, holding no lock while they run. Safe on any thread.
template <class Media>
class FanOut {
 public:
  using Sink = std::function<void(const Media&)>;

  [[nodiscard]] Attachment add(Sink sink) {
    auto attached = std::make_shared<Sink>(std::move(sink));
    auto next = std::make_shared<Sinks>(1, attached);
    const std::scoped_lock lock(mutex_);
    for (const auto& other : *sinks_) {
      if (!other.expired()) next->insert(next->end() - 1, other);
    }
    sinks_ = std::move(next);
    return attached;
  }

  void operator()(const Media& media) const {
    const auto sinks = snapshot();
    for (const auto& attached : *sinks) {
      if (const auto sink = attached.lock()) (*sink)(media);
    }
  }

 private:
  using Sinks = std::vector<std::weak_ptr<Sink>>;

  std::shared_ptr<const Sinks> snapshot() const {
    const std::scoped_lock lock(mutex_);
    return sinks_;
  }

  mutable std::mutex mutex_;
  std::shared_ptr<const Sinks> sinks_ = std::make_shared<Sinks>();
};

}  // namespace halvane::platform
