#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/websocket/frame_codec.h"
#include "tolm/kiv/kiv_message.h"

// What the server's frames mean, apart from any I/O.
namespace halvane::kiv {

/// Joins the fragments of a message.
class FrameAssembler {
 public:
  explicit FrameAssembler(std::uint64_t maxSize = platform::kMaxFrameSize) : maxSize_(maxSize) {}

  /// The whole message, if `frame` ends one. A control frame passes and leaves the fragments around it alone.
  /// Throws `FrameError` as soon as a message is too big.
  std::optional<platform::Frame> add(platform::Frame frame);
  bool isGathering() const { return gathered_.has_value(); }

 private:
  std::uint64_t maxSize_;
  std::optional<std::string> gathered_;
};

/// A batch, by who gets what.
struct SortedBatch {
  KivBatch answers;
  KivBatch others;
  /// The text of the frame that acknowledges all of it.
  std::string acknowledgement;
};

SortedBatch sortBatch(KivBatch batch);

/// What a message asks of the socket itself.
struct SystemMessage {
  enum class Kind { NONE, ACKNOWLEDGEMENT, RECONNECT, STOP, DOMAIN_CHANGE };

  /// Throws if a system message's data are malformed, or name a domain that is no host name.
  static SystemMessage of(const KivMessage& message);

  Kind kind = Kind::NONE;
  std::optional<std::string> sessionId;
  std::optional<std::string> xa;
  std::optional<std::string> domain;
};

}  // namespace halvane::kiv
