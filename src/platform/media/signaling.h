/*
 * Gives the plain values that carry a session's signaling: connection states, configuration,
 * descriptions and candidates. The structs own their strings and lists, so a copy is independent
 * of its source, and they compare member by member, with the order of lists counting too.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace halvane {

// Count follows the states, so its value, 7, is their number. A state added after it would break
// that.
enum class IceConnectionState { New, Checking, Connected, Completed, Failed, Disconnected, Closed, Count };
// Disconnected is 3 and Failed 4 here, but in IceConnectionState Failed is 4 and Disconnected 5,
// so a cast between the two would mix them up.
enum class PeerConnectionState { New, Connecting, Connected, Disconnected, Failed, Closed };
enum class SignalingState { Stable, HaveLocalOffer, HaveLocalPranswer, HaveRemoteOffer, HaveRemotePranswer, Closed };
enum class IceGatheringState { New, Gathering, Complete };
enum class DataChannelState { Connecting, Open, Closing, Closed };

enum class BundlePolicy { Balanced, MaxBundle, MaxCompat };
enum class SdpSemantics { PLAN_B, UNIFIED_PLAN };
enum class IceTransportPolicy { None, Relay, NoHost, All };
enum class RtcpMuxPolicy { Negotiate, Require };
enum class TlsCertPolicy { TlsCertPolicySecure, TlsCertPolicyInsecureNoCheck };
enum class SessionDescriptionType { Offer, Pranswer, Answer, Rollback };

/// A STUN or TURN server. A "turn:" URL without credentials is asked as a STUN server.
struct IceServer {
  std::vector<std::string> urls;
  std::optional<std::string> userName;
  std::optional<std::string> credential;
  TlsCertPolicy tlsCertPolicy = TlsCertPolicy::TlsCertPolicySecure;

  bool operator==(const IceServer&) const = default;
};

struct RtcConfiguration {
  BundlePolicy bundlePolicy = BundlePolicy::Balanced;
  int iceCandidatePoolSize = 0;
  std::vector<IceServer> iceServers;
  IceTransportPolicy iceTransportPolicy = IceTransportPolicy::All;
  RtcpMuxPolicy rtcpMuxPolicy = RtcpMuxPolicy::Require;
  SdpSemantics sdpSemantics = SdpSemantics::UNIFIED_PLAN;

  bool operator==(const RtcConfiguration&) const = default;
};

/// An absent option keeps the media engine's default.
struct OfferAnswerOptions {
  std::optional<bool> iceRestart;
  std::optional<bool> offerToReceiveAudio;
  std::optional<bool> offerToReceiveVideo;
  std::optional<bool> voiceActivityDetection;

  bool operator==(const OfferAnswerOptions&) const = default;
};

struct SessionDescription {
  SessionDescriptionType type = SessionDescriptionType::Offer;
  std::string sdp;

  bool operator==(const SessionDescription&) const = default;
};

struct IceCandidate {
  /// The candidate line.
  std::string sdp;
  // Zero is itself a valid index, the first media section, so the default cannot stand for a
  // missing value.
  int sdpMLineIndex = 0;
  /// Names the media section. When it is empty, the index does.
  std::string sdpMid;

  bool operator==(const IceCandidate&) const = default;
};

}  // namespace halvane
