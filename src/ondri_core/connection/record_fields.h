/*
 * Describes the media layer's records to the shared record code by specializing the fields
 * template with lists of member pointers, one list for each record. A list fixes which members
 * take part and in what order, and a modifier on a field changes how its value is shown. Code that
 * uses one of these records as text must see its specialization before that use, so include this
 * header there.
 */
#pragma once

#include <string>

#include "ondri_core/connection/constraints.h"
#include "ondri_core/connection/media_devices.h"
#include "ondri_core/connection/peer_connection_event.h"
#include "platform/media/signaling.h"
#include "platform/media/statistics.h"
#include "records/text_form.h"

// The text forms and hashes of the media layer's records. Text forms reach logs, so they leave out credentials, and the
// passwords and addresses that descriptions and candidates hold.
namespace halvane {

/// A statistics value as text: a whole number in decimal, a text as it is.
std::string statsText(const RtcStatsValue& value);

// presenceOnly shows whether a value is there in place of the value. A plain Field for the user
// name or credential would write it into the logs.
template <>
inline constexpr auto fields<IceServer> = Fields{
    Field{&IceServer::urls},
    Field{&IceServer::userName}.presenceOnly(),
    Field{&IceServer::credential}.presenceOnly(),
    Field{&IceServer::tlsCertPolicy},
};

template <>
inline constexpr auto fields<OfferAnswerOptions> = Fields{
    Field{&OfferAnswerOptions::iceRestart},
    Field{&OfferAnswerOptions::offerToReceiveAudio},
    Field{&OfferAnswerOptions::offerToReceiveVideo},
    Field{&OfferAnswerOptions::voiceActivityDetection},
};

// The type stays readable, so a log still tells an offer from an answer.
template <>
inline constexpr auto fields<SessionDescription> = Fields{
    Field{&SessionDescription::type},
    Field{&SessionDescription::sdp}.presenceOnly(),
};

// Index and mid name the media section that the candidate belongs to, which helps to follow a
// negotiation without showing the candidate itself.
template <>
inline constexpr auto fields<IceCandidate> = Fields{
    Field{&IceCandidate::sdp}.presenceOnly(),
    Field{&IceCandidate::sdpMLineIndex},
    Field{&IceCandidate::sdpMid},
};

template <>
inline constexpr auto fields<SignalingStateChange> = Fields{Field{&SignalingStateChange::state}};

template <>
inline constexpr auto fields<RtcStats> = Fields{
    Field{&RtcStats::timestampUs},
    Field{&RtcStats::type},
    Field{&RtcStats::id},
    Field{&RtcStats::members}.printedBy([](const std::map<std::string, RtcStatsValue>& members) {
      // Each value is a variant, so it goes through statsText. Entries come in the map's key
      // order: bytesSent with 1200 and kind with audio give bytesSent=1200, then kind=audio.
      return detail::joined(members, "{}", [](const auto& each) { return each.first + "=" + statsText(each.second); });
    }),
};

template <>
inline constexpr auto fields<RtcStatsReport> = Fields{
    Field{&RtcStatsReport::timestampUs},
    Field{&RtcStatsReport::stats},
};

// With two fields to a row, the order runs left to right and then down.
template <>
inline constexpr auto fields<AudioTrackConstraints> = Fields{
    Field{&AudioTrackConstraints::trackId},      Field{&AudioTrackConstraints::deviceId},
    Field{&AudioTrackConstraints::groupId},      Field{&AudioTrackConstraints::autoGainControl},
    Field{&AudioTrackConstraints::channelCount}, Field{&AudioTrackConstraints::echoCancellation},
    Field{&AudioTrackConstraints::latency},      Field{&AudioTrackConstraints::noiseSuppression},
    Field{&AudioTrackConstraints::sampleRate},   Field{&AudioTrackConstraints::volume},
};

template <>
inline constexpr auto fields<VideoTrackConstraints> = Fields{
    Field{&VideoTrackConstraints::trackId},    Field{&VideoTrackConstraints::deviceId},
    Field{&VideoTrackConstraints::groupId},    Field{&VideoTrackConstraints::aspectRatio},
    Field{&VideoTrackConstraints::facingMode}, Field{&VideoTrackConstraints::frameRate},
    Field{&VideoTrackConstraints::height},     Field{&VideoTrackConstraints::width},
    Field{&VideoTrackConstraints::resizeMode},
};

// Shorter than the camera's list: aspect ratio, facing mode and resize mode are not among its
// fields.
template <>
inline constexpr auto fields<ScreenShareTrackConstraints> = Fields{
    Field{&ScreenShareTrackConstraints::trackId}, Field{&ScreenShareTrackConstraints::deviceId},
    Field{&ScreenShareTrackConstraints::groupId}, Field{&ScreenShareTrackConstraints::frameRate},
    Field{&ScreenShareTrackConstraints::height},  Field{&ScreenShareTrackConstraints::width},
};

template <>
inline constexpr auto fields<MediaStreamConstraints> = Fields{
    Field{&MediaStreamConstraints::audio},
    Field{&MediaStreamConstraints::video},
    Field{&MediaStreamConstraints::screenShare},
};

// These are the members that the defaulted equality compares. Keep the two in step, so that equal
// devices also have equal hashes.
template <>
inline constexpr auto fields<MediaDeviceInfo> = Fields{
    Field{&MediaDeviceInfo::deviceId},
    Field{&MediaDeviceInfo::label},
    Field{&MediaDeviceInfo::kind},
};

}  // namespace halvane
