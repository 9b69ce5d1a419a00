#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace halvane::standin {

enum class Medium { Audio, Video, Screen, Data };

/// An offer or an answer with the candidate that goes with it: the server cannot send one later.
struct Description {
  std::string sdp;
  std::string candidate;
};

/// The DTLS fingerprint, or the empty text.
std::string fingerprintOf(std::string_view sdp);

/// The SSRC that carries the stream with this id.
std::string ssrcOf(std::string_view sdp, const std::string& streamId);

/// Makes every media section of an offer `sendonly`.
std::string sendingOnly(std::string offer);

/// Has whoever applies this answer begin to send video at a bitrate that suits loopback. At WebRTC's own, shared among
/// all slots, the encoder drops the first frames and shrinks the picture.
std::string withHighStartBitrate(std::string answer);

/// What a server without a media engine sends: enough for a scripted engine to find the streams.
Description placeholderDescription(Medium medium, const std::vector<std::string>& streamIds);

}  // namespace halvane::standin
