/*
 * Translates between the platform's media types and those of the WebRTC package, in both
 * directions. Enumerations go through tables that are indexed one way and searched the other.
 * Settings that our side leaves unset keep the package's defaults, and TURN servers without
 * credentials are reduced to what the package accepts. Descriptions and candidates travel as SDP
 * text, and text that cannot be parsed comes back as an error value. Statistics are narrowed to a
 * few value types on their way out.
 */
#include "webrtc/conversions.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <api/stats/rtc_stats_report.h>
#include <pc/webrtc_sdp.h>

namespace halvane::binding {
namespace {

using Native = NativeConnection;

/// Each table lists the package's values in the order of our enumeration.
constexpr std::array kBundlePolicies{Native::kBundlePolicyBalanced, Native::kBundlePolicyMaxBundle,
                                     Native::kBundlePolicyMaxCompat};
// As in the tables below, a reordered enumeration on our side needs the same reordering here,
// since nothing but the position links the two.
constexpr std::array kSdpSemantics{webrtc::SdpSemantics::kPlanB_DEPRECATED, webrtc::SdpSemantics::kUnifiedPlan};
constexpr std::array kTransportPolicies{Native::kNone, Native::kRelay, Native::kNoHost, Native::kAll};
constexpr std::array kRtcpMuxPolicies{Native::kRtcpMuxPolicyNegotiate, Native::kRtcpMuxPolicyRequire};
constexpr std::array kTlsCertPolicies{Native::kTlsCertPolicySecure, Native::kTlsCertPolicyInsecureNoCheck};
constexpr std::array kSdpTypes{webrtc::SdpType::kOffer, webrtc::SdpType::kPrAnswer, webrtc::SdpType::kAnswer,
                               webrtc::SdpType::kRollback};
constexpr std::array kSignalingStates{Native::kStable,          Native::kHaveLocalOffer,     Native::kHaveLocalPrAnswer,
                                      Native::kHaveRemoteOffer, Native::kHaveRemotePrAnswer, Native::kClosed};
constexpr std::array kIceStates{Native::kIceConnectionNew,       Native::kIceConnectionChecking,
                                Native::kIceConnectionConnected, Native::kIceConnectionCompleted,
                                Native::kIceConnectionFailed,    Native::kIceConnectionDisconnected,
                                Native::kIceConnectionClosed,    Native::kIceConnectionMax};
constexpr std::array kGatheringStates{Native::kIceGatheringNew, Native::kIceGatheringGathering,
                                      Native::kIceGatheringComplete};
constexpr std::array kConnectionStates{
    Native::PeerConnectionState::kNew,       Native::PeerConnectionState::kConnecting,
    Native::PeerConnectionState::kConnected, Native::PeerConnectionState::kDisconnected,
    Native::PeerConnectionState::kFailed,    Native::PeerConnectionState::kClosed};
constexpr std::array kChannelStates{webrtc::DataChannelInterface::kConnecting, webrtc::DataChannelInterface::kOpen,
                                    webrtc::DataChannelInterface::kClosing, webrtc::DataChannelInterface::kClosed};

// Takes our enumerator as an index: the value 1 in kTransportPolicies gives kRelay. A value beyond
// the table makes `at` throw std::out_of_range.
auto nativeOf(const auto& table, auto ours) { return table.at(static_cast<std::size_t>(ours)); }

// The inverse of nativeOf: the position of the value becomes our enumerator, so kFailed, at
// position 4 of kConnectionStates, gives the enumerator with the value 4. The value has to be in
// the table, because the search reports a missing one as the table's size, which is no listed
// position.
template <class Ours>
Ours oursOf(const auto& table, auto native) {
  return static_cast<Ours>(std::ranges::find(table, native) - table.begin());
}

// Works on whatever can be tested and dereferenced like an optional. The cast is explicit, so a
// conversion to int cuts off a fraction.
template <class To>
std::optional<To> optionalOf(const auto& value) {
  return value ? std::optional(static_cast<To>(*value)) : std::nullopt;
}

/// The package refuses a whole configuration for one TURN server that lacks credentials. Such a server still answers
/// STUN requests, though not on its TLS port.
std::vector<std::string> anonymousUrls(const std::vector<std::string>& urls) {
  // The colon matters: "turns:" does not start with "turn:", so the two schemes are told apart
  // below.
  constexpr std::string_view kTurn = "turn:";
  std::vector<std::string> usable;
  for (const auto& url : urls) {
    if (url.starts_with(kTurn)) {
      // Drops the query, which a STUN URL does not have, and swaps the scheme:
      // "turn:host:3478?transport=udp" becomes "stun:host:3478". Without a '?' the whole URL is
      // kept, as `find` then returns npos.
      usable.push_back("stun:" + url.substr(0, url.find('?')).substr(kTurn.size()));
    } else if (!url.starts_with("turns:")) {
      // URLs of other schemes, such as "stun:", pass unchanged, while "turns:" ones are left out.
      usable.push_back(url);
    }
  }
  // May be empty, when the server had nothing but "turns:" URLs.
  return usable;
}

// An unset user name or credential is handled like an empty one. If either is empty, the server is
// used without credentials, and its list of URLs can end up empty; the caller has to check for
// that.
Native::IceServer toNative(const IceServer& server) {
  Native::IceServer native;
  native.username = server.userName.value_or("");
  native.password = server.credential.value_or("");
  native.urls = native.username.empty() || native.password.empty() ? anonymousUrls(server.urls) : server.urls;
  native.tls_cert_policy = nativeOf(kTlsCertPolicies, server.tlsCertPolicy);
  return native;
}

// `From` must be the exact type that the member holds, and the member must be defined, since its
// value is read here.
template <class From, class To>
RtcStatsValue valueAs(const webrtc::RTCStatsMemberInterface& member) {
  const auto& value = *member.cast_to<webrtc::RTCStatsMember<From>>();
  if constexpr (std::is_convertible_v<From, To>) {
    // The braces refuse a narrowing conversion at compile time, so numbers can only be widened.
    return To{value};
  } else {
    // Containers with different elements are rebuilt from their range: a map with 3 under "a" gets
    // 3.0 under "a".
    return To(value.begin(), value.end());
  }
}

// Picks the conversion by the type that the member reports. Signed integers widen to 64 bits
// signed and unsigned ones to 64 bits unsigned, so a reader need not tell 32 from 64 bits.
RtcStatsValue valueOf(const webrtc::RTCStatsMemberInterface& member) {
  using Member = webrtc::RTCStatsMemberInterface;
  using Numbers = std::vector<double>;
  using NamedNumbers = std::map<std::string, double>;
  switch (member.type()) {
    case Member::kBool:
      return valueAs<bool, bool>(member);
    case Member::kInt32:
      return valueAs<std::int32_t, std::int64_t>(member);
    case Member::kInt64:
      return valueAs<std::int64_t, std::int64_t>(member);
    case Member::kUint32:
      return valueAs<std::uint32_t, std::uint64_t>(member);
    case Member::kUint64:
      return valueAs<std::uint64_t, std::uint64_t>(member);
    case Member::kDouble:
      return valueAs<double, double>(member);
    case Member::kSequenceDouble:
      return valueAs<Numbers, Numbers>(member);
    case Member::kSequenceString:
      return valueAs<std::vector<std::string>, std::vector<std::string>>(member);
    case Member::kMapStringUint64:
      // Counts by name become doubles, so both kinds of map reach the reader as one type.
      return valueAs<std::map<std::string, std::uint64_t>, NamedNumbers>(member);
    case Member::kMapStringDouble:
      return valueAs<NamedNumbers, NamedNumbers>(member);
    default:
      // Texts. No standard member has any of the other types.
      return member.ValueToString();
  }
}

}  // namespace

// Starts from the package's default configuration and overwrites what ours defines. Of the network
// policy only relayOnly matters here.
Native::RTCConfiguration toNative(const RtcConfiguration& configuration, const platform::NetworkPolicy& network) {
  Native::RTCConfiguration native;
  native.bundle_policy = nativeOf(kBundlePolicies, configuration.bundlePolicy);
  native.ice_candidate_pool_size = configuration.iceCandidatePoolSize;
  native.type = nativeOf(kTransportPolicies, configuration.iceTransportPolicy);
  // The policy can tighten the configuration but not loosen it: kAll and kNoHost become kRelay,
  // whereas kNone, which allows no candidates at all, stays.
  if (network.relayOnly && native.type != Native::kNone) native.type = Native::kRelay;
  native.rtcp_mux_policy = nativeOf(kRtcpMuxPolicies, configuration.rtcpMuxPolicy);
  native.sdp_semantics = nativeOf(kSdpSemantics, configuration.sdpSemantics);
  for (const auto& server : configuration.iceServers) {
    // A server without a usable URL is left out, so that it cannot make the package refuse the
    // whole configuration. The others keep their order.
    if (auto converted = toNative(server); !converted.urls.empty()) native.servers.push_back(std::move(converted));
  }
  return native;
}

Native::RTCOfferAnswerOptions toNative(const OfferAnswerOptions& options) {
  Native::RTCOfferAnswerOptions native;
  // An unset option reads back the default that the package's constructor has just put there.
  native.ice_restart = options.iceRestart.value_or(native.ice_restart);
  native.voice_activity_detection = options.voiceActivityDetection.value_or(native.voice_activity_detection);
  // The package holds an integer here, whose default means that nothing was asked for. So false
  // has to be written as 0, and an unset option must not touch the field.
  if (options.offerToReceiveAudio) native.offer_to_receive_audio = *options.offerToReceiveAudio ? 1 : 0;
  if (options.offerToReceiveVideo) native.offer_to_receive_video = *options.offerToReceiveVideo ? 1 : 0;
  return native;
}

webrtc::DataChannelInit toNative(const platform::DataChannelOptions& options) {
  webrtc::DataChannelInit native;
  native.negotiated = options.negotiated;
  // The package would honour the id of an in-band channel too, and refuse a second channel that asks for the same.
  if (options.negotiated) native.id = options.id;
  native.ordered = options.ordered;
  native.protocol = options.protocol;
  // A negative number stands for no limit and leaves the package's optional empty. Zero is a real
  // limit: with maxRetransmits at 0 a lost message is not sent again.
  if (options.maxRetransmitTimeMs >= 0) native.maxRetransmitTime = options.maxRetransmitTimeMs;
  if (options.maxRetransmits >= 0) native.maxRetransmits = options.maxRetransmits;
  return native;
}

// Neither error quotes the offending line, which may hold a password or an address.

platform::Outcome<std::unique_ptr<webrtc::SessionDescriptionInterface>> parse(const SessionDescription& description) {
  // Filled by the parser when it fails, and read only then.
  webrtc::SdpParseError error;
  auto native = webrtc::CreateSessionDescription(nativeOf(kSdpTypes, description.type), description.sdp, &error);
  if (!native) return platform::MediaError{"The session description cannot be read: " + error.description};
  return native;
}

platform::Outcome<std::unique_ptr<webrtc::IceCandidateInterface>> parse(const IceCandidate& candidate) {
  webrtc::SdpParseError error;
  // The package returns a raw pointer that the caller owns, null on failure, so it goes straight
  // into a unique_ptr.
  std::unique_ptr<webrtc::IceCandidateInterface> native(
      webrtc::CreateIceCandidate(candidate.sdpMid, candidate.sdpMLineIndex, candidate.sdp, &error));
  if (!native) return platform::MediaError{"The candidate cannot be read: " + error.description};
  return native;
}

SignalingState fromNative(Native::SignalingState state) { return oursOf<SignalingState>(kSignalingStates, state); }

IceConnectionState fromNative(Native::IceConnectionState state) {
  return oursOf<IceConnectionState>(kIceStates, state);
}

IceGatheringState fromNative(Native::IceGatheringState state) {
  return oursOf<IceGatheringState>(kGatheringStates, state);
}

PeerConnectionState fromNative(Native::PeerConnectionState state) {
  return oursOf<PeerConnectionState>(kConnectionStates, state);
}

// Serves a data channel both for its state at the start and for later changes.
DataChannelState fromNative(webrtc::DataChannelInterface::DataState state) {
  return oursOf<DataChannelState>(kChannelStates, state);
}

// The type goes through the table, and the package writes the text straight into the result.
SessionDescription fromNative(const webrtc::SessionDescriptionInterface& description) {
  SessionDescription converted{.type = oursOf<SessionDescriptionType>(kSdpTypes, description.GetType())};
  description.ToString(&converted.sdp);
  return converted;
}

IceCandidate fromNative(const webrtc::IceCandidateInterface& candidate) {
  return {webrtc::SdpSerializeCandidate(candidate), candidate.sdp_mline_index(), candidate.sdp_mid()};
}

// A bare candidate does not know the index of its media section, so -1 takes that place and the
// transport name serves as the mid.
IceCandidate fromNative(const cricket::Candidate& candidate) {
  return {webrtc::SdpSerializeCandidate(candidate), -1, candidate.transport_name()};
}

// Copies the parameters by value, so the result does not depend on the package's object. Optional
// numbers that are unset stay unset.
RtpParameters fromNative(const webrtc::RtpParameters& parameters) {
  RtpParameters converted{.rtcp = {parameters.rtcp.cname, parameters.rtcp.reduced_size},
                          .transactionId = parameters.transaction_id};
  for (const auto& codec : parameters.codecs) {
    converted.codecs.push_back({.payloadType = codec.payload_type,
                                .mimeType = codec.mime_type(),
                                .clockRate = optionalOf<int>(codec.clock_rate),
                                .numChannels = optionalOf<int>(codec.num_channels),
                                .parameters = codec.parameters});
  }
  // The ssrc is an unsigned 32-bit number and gets 64 bits, because one such as 4000000000 does
  // not fit an int. An empty rid means that the encoding has none, which our side expresses as
  // nullopt.
  for (const auto& encoding : parameters.encodings) {
    converted.encodings.push_back({.active = encoding.active,
                                   .bitratePriority = encoding.bitrate_priority,
                                   .maxBitrateBps = optionalOf<int>(encoding.max_bitrate_bps),
                                   .maxFramerate = optionalOf<int>(encoding.max_framerate),
                                   .minBitrateBps = optionalOf<int>(encoding.min_bitrate_bps),
                                   .networkPriority = static_cast<int>(encoding.network_priority),
                                   .numTemporalLayers = optionalOf<int>(encoding.num_temporal_layers),
                                   .rid = encoding.rid.empty() ? std::nullopt : std::optional(encoding.rid),
                                   .scaleResolutionDownBy = optionalOf<double>(encoding.scale_resolution_down_by),
                                   .ssrc = optionalOf<std::int64_t>(encoding.ssrc)});
  }
  for (const auto& extension : parameters.header_extensions) {
    converted.headerExtension.push_back({.encrypted = extension.encrypt, .id = extension.id, .uri = extension.uri});
  }
  return converted;
}

// Builds a map of entries by their id, each with its defined members by name.
RtcStatsReport fromNative(const webrtc::RTCStatsReport& report) {
  RtcStatsReport converted{.timestampUs = report.timestamp_us()};
  for (const auto& native : report) {
    RtcStats entry{.timestampUs = native.timestamp_us(), .type = native.type(), .id = native.id()};
    for (const auto* member : native.Members()) {
      // An undefined member has no value to read, so it is left out instead of being reported as
      // zero.
      if (member->is_defined()) entry.members.emplace(member->name(), valueOf(*member));
    }
    // The key is taken from the package's object, as `entry` is moved from in the same call.
    converted.stats.emplace(native.id(), std::move(entry));
  }
  return converted;
}

// No error means success, which is the form that the completions pass on.
std::optional<platform::MediaError> fromNative(const webrtc::RTCError& error) {
  if (error.ok()) return std::nullopt;
  return platform::MediaError{error.message()};
}

}  // namespace halvane::binding
