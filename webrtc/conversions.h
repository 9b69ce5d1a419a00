/*
 * Declares the translation between the platform's media types and the WebRTC package's. Overloads
 * of toNative carry settings into the package, parse turns SDP text into the package's objects,
 * and fromNative brings states, descriptions, statistics and errors back.
 */
#pragma once

#include <api/peer_connection_interface.h>

#include "platform/media/media_engine.h"

namespace halvane::binding {

using NativeConnection = webrtc::PeerConnectionInterface;

// Combines both arguments: the network policy can restrict the transport policy of the
// configuration to relays.
NativeConnection::RTCConfiguration toNative(const RtcConfiguration& configuration,
                                            const platform::NetworkPolicy& network);
NativeConnection::RTCOfferAnswerOptions toNative(const OfferAnswerOptions& options);
webrtc::DataChannelInit toNative(const platform::DataChannelOptions& options);
// Yields either an object that the caller owns or an error that says why the text could not be
// read.
platform::Outcome<std::unique_ptr<webrtc::SessionDescriptionInterface>> parse(const SessionDescription& description);
platform::Outcome<std::unique_ptr<webrtc::IceCandidateInterface>> parse(const IceCandidate& candidate);

SignalingState fromNative(NativeConnection::SignalingState state);
IceConnectionState fromNative(NativeConnection::IceConnectionState state);
IceGatheringState fromNative(NativeConnection::IceGatheringState state);
PeerConnectionState fromNative(NativeConnection::PeerConnectionState state);
DataChannelState fromNative(webrtc::DataChannelInterface::DataState state);
SessionDescription fromNative(const webrtc::SessionDescriptionInterface& description);
IceCandidate fromNative(const webrtc::IceCandidateInterface& candidate);
// For a candidate without a media section: its index comes out as -1.
IceCandidate fromNative(const cricket::Candidate& candidate);
RtpParameters fromNative(const webrtc::RtpParameters& parameters);
RtcStatsReport fromNative(const webrtc::RTCStatsReport& report);
// Empty on success.
std::optional<platform::MediaError> fromNative(const webrtc::RTCError& error);

}  // namespace halvane::binding
