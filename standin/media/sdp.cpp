/*
 * Reads and edits session descriptions as plain text, without parsing their sections, and builds
 * the made-up one for a server without an engine. The lookups take the first match and give the
 * empty text when there is none. The edits work on their own copy and return it.
 */
#include "standin/media/sdp.h"

#include <fmt/format.h>

namespace halvane::standin {
namespace {

/// The text from the end of the first `start` up to one of the characters of `ends`.
std::string valueAfter(std::string_view text, std::string_view start, std::string_view ends) {
  const auto found = text.find(start);
  if (found == text.npos) return "";
  text.remove_prefix(found + start.size());
  return std::string(text.substr(0, text.find_first_of(ends)));
}

}  // namespace

std::string fingerprintOf(std::string_view sdp) { return valueAfter(sdp, "a=fingerprint:", "\r\n"); }

std::string ssrcOf(std::string_view sdp, const std::string& streamId) {
  // The space after the id keeps stream "a1" from matching "a10". The first SSRC below this line
  // is taken, so the msid line must come before the SSRC lines of its section.
  const auto stream = sdp.find("a=msid:" + streamId + " ");
  return stream == sdp.npos ? "" : valueAfter(sdp.substr(stream), "a=ssrc:", " ");
}

std::string sendingOnly(std::string offer) {
  constexpr std::string_view kBothWays = "a=sendrecv";
  for (auto at = offer.find(kBothWays); at != offer.npos; at = offer.find(kBothWays, at)) {
    offer.replace(at, kBothWays.size(), "a=sendonly");
  }
  return offer;
}

std::string withHighStartBitrate(std::string answer) {
  constexpr std::string_view kCodec = " VP8/90000\r\n";
  for (auto at = answer.find(kCodec); at != answer.npos; at = answer.find(kCodec, at + 1)) {
    // In "a=rtpmap:96 VP8/90000" the last colon before the codec stands in front of "96", so the
    // line added below it is "a=fmtp:96 x-google-start-bitrate=20000".
    const auto payloadType = answer.rfind(':', at) + 1;
    answer.insert(at + kCodec.size(), fmt::format("a=fmtp:{} x-google-start-bitrate=20000\r\n",
                                                  answer.substr(payloadType, at - payloadType)));
  }
  return answer;
}

Description placeholderDescription(Medium medium, const std::vector<std::string>& streamIds) {
  std::string sdp = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\na=ice-pwd:placeholder\r\n";
  // Audio counts from 1, Video from 1001 and Screen from 2001, so the SSRCs of different media
  // stay apart for up to 1000 streams each.
  int ssrc = 1000 * static_cast<int>(medium);
  for (const auto& id : streamIds) {
    sdp += fmt::format("m={0} 9 UDP/TLS/RTP/SAVPF 96\r\na=sendonly\r\na=msid:{1} {1}\r\na=ssrc:{2} cname:standin\r\n",
                       medium == Medium::Audio ? "audio" : "video", id, ++ssrc);
  }
  return {.sdp = sdp, .candidate = "candidate:1 1 udp 2122260223 127.0.0.1 9 typ host"};
}

}  // namespace halvane::standin
