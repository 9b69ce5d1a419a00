/*
 * Gives the host's tracks their shared half on top of a native track. Id, kind and enabled flag
 * are read from the native track at each call, while the live or ended kind and the muted flag
 * live here in an observable value. Subclasses react through onSetEnabled and onStop, which are
 * reached only on a real change.
 */
#include <utility>

#include <halvane/media_track.h>
#include <halvane/rtp_receiver.h>

#include "platform/media/peer_connection.h"
#include "records/exported.h"
#include "runtime/host_observable.h"
#include "runtime/value.h"

namespace halvane {

template <>
inline constexpr auto fields<MediaStreamTrackState> = Fields{
    Field{&MediaStreamTrackState::kind},
    Field{&MediaStreamTrackState::muted},
};

template struct ExportedRecords<MediaStreamTrackState>;

std::string MediaStreamTrackState::toString() const { return fmt::format("{}(muted={})", nameOf(kind), muted); }

struct MediaStreamTrack::StateHolder : Value<MediaStreamTrackState> {
  using Value::Value;
};

std::shared_ptr<MediaStreamTrack> MediaStreamTrack::createCommon(std::shared_ptr<platform::Track> ios) {
  if (auto audio = std::dynamic_pointer_cast<platform::AudioTrack>(ios)) {
    return std::make_shared<AudioStreamTrack>(std::move(audio));
  }
  if (auto video = std::dynamic_pointer_cast<platform::VideoTrack>(ios)) {
    return VideoStreamTrack::create(std::move(video));
  }
  throw OndriMeetingsClientException("Unknown native MediaStreamTrack: " + textOf(ios));
}

MediaStreamTrack::MediaStreamTrack(std::shared_ptr<platform::Track> ios)
    : ios_(std::move(ios)), state_(std::make_unique<StateHolder>()) {}

MediaStreamTrack::~MediaStreamTrack() = default;

std::string MediaStreamTrack::id() const { return ios_->id(); }
MediaStreamTrackKind MediaStreamTrack::kind() const { return ios_->kind(); }
std::string MediaStreamTrack::label() const { return kind() == MediaStreamTrackKind::Audio ? "microphone" : "camera"; }
bool MediaStreamTrack::enabled() const { return ios_->enabled(); }

Result<> MediaStreamTrack::setEnabled(bool enabled) {
  return buildOndriMeetingsClientResult([&] {
    // Asking for the present value ends here, so the hook does not run twice for one change.
    if (enabled == ios_->enabled()) return;
    // The native flag must change before the hook: the video track's hook reads it back to decide
    // whether the camera runs.
    ios_->setEnabled(enabled);
    onSetEnabled(enabled);
  });
}

Observable<MediaStreamTrackState> MediaStreamTrack::state() const { return observableOf(state_->stream()); }
MediaStreamTrackState MediaStreamTrack::currentState() const { return state_->get(); }

// Changes only the published state; the native track and its enabled flag stay as they are.
void MediaStreamTrack::setMute(bool muted) {
  state_->update([&](MediaStreamTrackState& state) { state.muted = muted; });
}

void MediaStreamTrack::stop() {
  using enum MediaStreamTrackState::Kind;
  bool wasLive = false;
  // Takes the old kind in the same update that sets Ended. A first stop finds Live and goes on to
  // onStop; a second finds Ended and does nothing more.
  state_->update([&](MediaStreamTrackState& state) { wasLive = std::exchange(state.kind, Ended) == Live; });
  if (wasLive) onStop();
}

AudioStreamTrack::AudioStreamTrack(std::shared_ptr<platform::AudioTrack> ios) : MediaStreamTrack(std::move(ios)) {}

std::string RtpReceiver::id() const { return native_->id(); }
RtpParameters RtpReceiver::parameters() const { return native_->parameters(); }

}  // namespace halvane
