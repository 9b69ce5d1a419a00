#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace halvane {

struct RtpCodecParameters {
  int payloadType = 0;
  /// The kind and the codec's name, as in "video/VP8".
  std::string mimeType;
  std::optional<int> clockRate;
  std::optional<int> numChannels;
  std::map<std::string, std::string> parameters;

  bool operator==(const RtpCodecParameters&) const = default;
};

struct RtpEncodingParameters {
  bool active = true;
  double bitratePriority = 0;
  std::optional<int> maxBitrateBps;
  std::optional<int> maxFramerate;
  std::optional<int> minBitrateBps;
  int networkPriority = 0;
  std::optional<int> numTemporalLayers;
  std::optional<std::string> rid;
  std::optional<double> scaleResolutionDownBy;
  std::optional<std::int64_t> ssrc;

  bool operator==(const RtpEncodingParameters&) const = default;
};

struct HeaderExtension {
  bool encrypted = false;
  int id = 0;
  std::string uri;

  bool operator==(const HeaderExtension&) const = default;
};

struct RtcpParameters {
  std::string cname;
  bool reducedSize = false;

  bool operator==(const RtcpParameters&) const = default;
};

/// What a track was sent or received with at the moment of asking.
struct RtpParameters {
  std::vector<RtpCodecParameters> codecs;
  std::vector<RtpEncodingParameters> encodings;
  std::vector<HeaderExtension> headerExtension;
  RtcpParameters rtcp;
  std::string transactionId;

  bool operator==(const RtpParameters&) const = default;
};

}  // namespace halvane
