#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace halvane::platform {

/// Why a WebSocket is closed (RFC 6455, section 7.4).
struct CloseReason {
  static constexpr std::uint16_t kNormal = 1000;
  static constexpr std::uint16_t kProtocolError = 1002;
  static constexpr std::uint16_t kClosedAbnormally = 1006;
  static constexpr std::uint16_t kTooBig = 1009;
  static constexpr std::uint16_t kInternalError = 1011;

  /// False for the codes that must never appear in a frame.
  bool maySend() const;
  std::string toString() const;
  bool operator==(const CloseReason&) const = default;

  std::uint16_t code = kNormal;
  std::string message;
};

/// One whole frame. Every fragment of a message has the kind of the first.
struct Frame {
  enum class Kind { TEXT, BINARY, CLOSE, PING, PONG };

  static Frame text(std::string text) { return {.kind = Kind::TEXT, .data = std::move(text)}; }
  /// The message is cut where it stops being UTF-8 or fitting into a control frame.
  static Frame close(const CloseReason& reason);

  bool isControl() const { return kind != Kind::TEXT && kind != Kind::BINARY; }
  /// The reason in a close frame, if it carries one.
  std::optional<CloseReason> closeReason() const;
  /// Describes the frame without showing its data.
  std::string toString() const;
  bool operator==(const Frame&) const = default;

  Kind kind = Kind::TEXT;
  std::string data;
  bool fin = true;
};

}  // namespace halvane::platform
