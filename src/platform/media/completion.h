#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace halvane::platform {

struct MediaError {
  std::string message;

  bool operator==(const MediaError&) const = default;
};

/// Every completion runs exactly once, on a thread of the engine's choice, possibly before the operation returns.
using Completion = std::function<void(std::optional<MediaError>)>;

template <class T>
using Outcome = std::variant<T, MediaError>;

template <class T>
using CompletionWith = std::function<void(Outcome<T>)>;

}  // namespace halvane::platform
