/*
 * Reduces one WebRTC statistics report to a compact JSON sample. Tables of Figure pair the
 * report's member names with short keys, and copyFigures applies a table to an entry.
 * generateStats finds the selected candidate pair first, then walks the entries once and spreads
 * their figures over three objects: by SSRC, for the connection and for the media source.
 * ssrcFigures chooses the table and isReported drops the streams that do not count.
 */
#include <algorithm>
#include <cmath>
#include <span>

#include "meetingsclient/webrtcconnection/peer_connection_stats.h"
#include "ondri_core/connection/record_fields.h"
#include "records/json.h"

namespace halvane {
namespace {

using ConnectionType = PeerConnectionStats::ConnectionType;
using MediaType = PeerConnectionStats::MediaType;

// Names a member of the report and the key it gets in the sample. Keys must be unique within a
// table, or a later figure would overwrite an earlier one.
struct Figure {
  const char* member;
  std::string_view key;
};

using Figures = std::span<const Figure>;

constexpr Figure kAudioOutbound[] = {
    {"packetsSent", "p_s"},
    {"bytesSent", "b_s"},
    {"nackCount", "n_c"},
    {"retransmittedPacketsSent", "r_t_p_s"},
};

constexpr Figure kVideoOutbound[] = {
    {"bytesSent", "b_s"},
    {"totalEncodeTime", "e_t"},
    {"framesEncoded", "f_e"},
    {"framesSent", "f_s"},
    {"nackCount", "n_c"},
    {"pliCount", "p_c"},
    {"packetsSent", "p_s"},
    {"totalPacketSendDelay", "p_s_d"},
    {"qualityLimitationReason", "q_l_r"},
    {"qualityLimitationResolutionChanges", "q_l_r_c"},
    {"retransmittedPacketsSent", "r_t_p_s"},
};

// What the far end reports about a stream sent from here. It lands in the same object as the
// outbound figures, so its keys must differ from those of both outbound tables.
constexpr Figure kRemoteInbound[] = {
    {"jitter", "jitter"},
    {"packetsLost", "p_l"},
    {"roundTripTime", "rtt"},
    {"totalRoundTripTime", "t_rtt"},
};

constexpr Figure kMediaSource[] = {{"audioLevel", "a_l"}};

constexpr Figure kAudioInbound[] = {
    {"audioLevel", "a_l"},
    {"bytesReceived", "b_r"},
    {"jitter", "jitter"},
    {"packetsLost", "p_l"},
    {"packetsReceived", "p_r"},
    {"removedSamplesForAcceleration", "r_s_f_d"},
    {"insertedSamplesForDeceleration", "i_s_f_d"},
    {"concealedSamples", "c_s"},
    {"jitterBufferDelay", "j_b_d"},
    {"jitterBufferEmittedCount", "j_b_e_c"},
};

constexpr Figure kVideoInbound[] = {
    {"bytesReceived", "b_r"},
    {"framesDecoded", "f_d"},
    {"framesDropped", "f_dr"},
    {"framesReceived", "f_rc"},
    {"jitter", "jitter"},
    {"nackCount", "n_c"},
    {"pliCount", "p_c"},
    {"packetsLost", "p_l"},
    {"packetsReceived", "p_r"},
    {"totalDecodeTime", "t_d_t"},
    {"totalInterFrameDelay", "t_i_f_d"},
    {"jitterBufferDelay", "j_b_d"},
    {"jitterBufferEmittedCount", "j_b_e_c"},
};

// "rtt" and "t_rtt" also occur in kRemoteInbound, but these go to the connection's own object, so
// they do not collide.
constexpr Figure kCandidatePair[] = {
    {"availableIncomingBitrate", "a_i_b"},
    {"availableOutgoingBitrate", "a_o_b"},
    {"bytesReceived", "b_r"},
    {"bytesSent", "b_s"},
    {"packetsReceived", "p_r"},
    {"packetsSent", "p_s"},
    {"responsesReceived", "res_r"},
    {"currentRoundTripTime", "rtt"},
    {"totalRoundTripTime", "t_rtt"},
};

std::optional<std::string> memberText(const RtcStats& entry, const char* name) {
  const auto member = entry.members.find(name);
  if (member == entry.members.end()) return std::nullopt;
  return statsText(member->second);
}

// A member that the entry lacks is left out rather than written as zero or null.
void copyFigures(const RtcStats& entry, Figures figures, JsonObject& out) {
  for (const auto& [name, key] : figures) {
    const auto member = entry.members.find(name);
    if (member == entry.members.end()) continue;
    // JSON has no way to write these.
    if (const auto* number = std::get_if<double>(&member->second); number && !std::isfinite(*number)) continue;
    out.insert_or_assign(key, std::visit([](const auto& held) { return toJson(held); }, member->second));
  }
}

// The first transport that names a pair decides. If none does, no entry matches and
// "connectionstats" stays empty.
std::optional<std::string> getSelectedCandidatePairId(const RtcStatsReport& report) {
  for (const auto& [id, entry] : report.stats) {
    if (entry.type != "transport") continue;
    if (auto selected = memberText(entry, "selectedCandidatePairId")) return selected;
  }
  return std::nullopt;
}

/// The figures that an entry of this type adds under its SSRC; none for a type that the connection does not report.
Figures ssrcFigures(const PeerConnectionStats::SampleContext& context, std::string_view type) {
  // SCREEN is treated like VIDEO here, in both directions.
  const bool isAudio = context.mediaType == MediaType::AUDIO;
  if (context.connectionType == ConnectionType::DOWN_STREAM) {
    if (type == "inbound-rtp") return isAudio ? Figures(kAudioInbound) : Figures(kVideoInbound);
  } else if (type == "outbound-rtp") {
    return isAudio ? Figures(kAudioOutbound) : Figures(kVideoOutbound);
  } else if (type == "remote-inbound-rtp") {
    return kRemoteInbound;
  }
  return {};
}

/// Of the audio and video slots, only those that the server has announced count, and of the video only those on show.
bool isReported(const PeerConnectionStats::SampleContext& context, const std::string& ssrc) {
  if (context.connectionType == ConnectionType::UP_STREAM || context.mediaType == MediaType::SCREEN) return true;
  return std::ranges::any_of(context.streamDetails, [&](const auto& stream) {
    // An empty page lets every announced stream pass, and one passing page is enough. So a video
    // is dropped only if both pages are filled and neither has it: with stage {a} and grid {b},
    // stream c is left out.
    const auto passes = [&](const StreamUserMap& page) { return page.empty() || page.contains(stream.first); };
    return stream.second == ssrc &&
           (context.mediaType == MediaType::AUDIO || passes(context.stageDetails) || passes(context.gridDetails));
  });
}

}  // namespace

JsonObject PeerConnectionStats::generateStats(const SampleContext& context, const RtcStatsReport& report) {
  // WebRTC knows only these two kinds, so a shared screen is looked up as video.
  const std::string_view kind = context.mediaType == MediaType::AUDIO ? "audio" : "video";
  const auto selectedPairId = getSelectedCandidatePairId(report);
  JsonObject ssrcStats;
  JsonObject connectionStats;
  JsonObject mediaSource;
  for (const auto& [id, entry] : report.stats) {
    if (entry.type == "candidate-pair" && entry.id == selectedPairId)
      copyFigures(entry, kCandidatePair, connectionStats);
    // The candidate pair has to be handled before this line, because an entry without a kind gives
    // no value, equals neither kind and is skipped.
    if (memberText(entry, "kind") != kind) continue;
    if (entry.type == "media-source") copyFigures(entry, kMediaSource, mediaSource);

    const auto figures = ssrcFigures(context, entry.type);
    const auto ssrc = memberText(entry, "ssrc");
    // Tested before the row is touched, since looking up a new SSRC would already add an entry for
    // it.
    if (figures.empty() || !ssrc || !isReported(context, *ssrc)) continue;
    // An up-stream's local and remote figures of one SSRC are merged.
    auto& row = ssrcStats[*ssrc];
    // If outbound-rtp with SSRC 7 has written "b_s", remote-inbound-rtp with SSRC 7 adds "rtt"
    // beside it. In a down-stream the object starts afresh, so the last entry of an SSRC stands
    // alone.
    if (row.is_null() || context.connectionType == ConnectionType::DOWN_STREAM) row.emplace_object();
    copyFigures(entry, figures, row.as_object());
  }

  JsonObject sample{{"ssrcstats", std::move(ssrcStats)}, {"connectionstats", std::move(connectionStats)}};
  // Only an audio up-stream carries "mediasource", even if empty, and only a video down-stream
  // carries "layout". The other combinations have just the two common objects.
  if (context.connectionType == ConnectionType::UP_STREAM && context.mediaType == MediaType::AUDIO) {
    sample["mediasource"] = std::move(mediaSource);
  } else if (context.connectionType == ConnectionType::DOWN_STREAM && context.mediaType == MediaType::VIDEO) {
    sample["layout"] = value(context.layout);
    // Only the page of the current layout is sent, and it is left out when empty, although
    // isReported accepts streams from either page.
    const auto& details = context.layout == Layout::GRID ? context.gridDetails : context.stageDetails;
    if (!details.empty()) sample["streamdetails"] = toJson(details);
  }
  return sample;
}

}  // namespace halvane
