/*
 * Puts tasks and host objects over the media engine's callback style. A negotiation step goes
 * through ask, which hands the engine a one-shot completion and awaits it; a refusal becomes
 * NegotiationCancelled. Events run the other way: the Delegate receives them, wraps native
 * channels, receivers and tracks, and raises the owner's callbacks. The Delegate also maps track
 * ids to host tracks, so that an event can name the objects the owner already knows. Those maps
 * are shared between the engine's thread and the callers, under one mutex.
 */
#include "ondri_core/connection/peer_connection.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <utility>

#include <halvane/platform.h>

#include "ondri_core/connection/web_rtc.h"
#include "runtime/one_shot.h"

namespace halvane {
namespace {

using Native = std::shared_ptr<platform::PeerConnection>;
using Tracks = std::map<std::string, std::shared_ptr<MediaStreamTrack>>;

// Read once for each connection, while it is constructed. The settings are a local copy, so the
// certificates can be moved out of it.
platform::NetworkPolicy networkPolicy() {
  auto settings = platformSettings();
  return {.loopbackOnly = settings.loopbackOnly,
          .relayOnly = settings.relayOnly,
          .trustedCertificates = std::move(settings.trustedCertificates)};
}

// An absent id counts as an unknown one: both give null, so callers can pass on the result of
// trackIdOf unchecked.
std::shared_ptr<MediaStreamTrack> trackIn(const Tracks& tracks, const std::optional<std::string>& id) {
  const auto found = id ? tracks.find(*id) : tracks.end();
  return found == tracks.end() ? nullptr : found->second;
}

std::optional<std::string> trackIdOf(const platform::RtpReceiver& receiver) {
  const auto track = receiver.track();
  return track ? std::optional(track->id()) : std::nullopt;
}

/// Calls an operation of the media engine, and waits for its completion.
template <class Answer, class... Arguments>
Task<Answer> ask(Native ios, auto operation, Arguments... arguments) {
  // A task that is already cancelled must not start an operation in the engine. The native
  // connection is a by-value parameter, so the task keeps it alive even when the PeerConnection
  // has been dropped.
  throwIfCancelled();
  const OneShot<Answer> answered;
  // The completion owns a copy of the one-shot, so an answer that comes after the task has ended
  // still has somewhere to go.
  std::invoke(operation, *ios, std::move(arguments)...,
              [answered](Answer answer) { answered.complete(std::move(answer)); });
  co_return co_await answered.wait();
}

// The exception carries no text, so the engine's message is printed before it is lost.
[[noreturn]] void cancelBecauseOf(const platform::MediaError& error) {
  std::printf("Job cancelled cause -> %s\n", error.message.c_str());
  throw NegotiationCancelled();
}

Task<SessionDescription> describe(Native ios, auto operation, OfferAnswerOptions options) {
  auto outcome = co_await ask<platform::Outcome<SessionDescription>>(ios, operation, options);
  if (const auto* error = std::get_if<platform::MediaError>(&outcome)) cancelBecauseOf(*error);
  co_return std::get<SessionDescription>(std::move(outcome));
}

Task<> applyDescription(Native ios, auto operation, SessionDescription description, SdpObserverCallbacks observer) {
  const auto error = co_await ask<std::optional<platform::MediaError>>(ios, operation, std::move(description));
  if (error) {
    // Told before the throw, since cancelBecauseOf does not return. When the wait itself throws,
    // neither observer callback runs. The local description passes an empty observer, hence the
    // tests.
    if (observer.onSetFailure) observer.onSetFailure(error->message);
    cancelBecauseOf(*error);
  }
  if (observer.onSetSuccess) observer.onSetSuccess();
}

Task<std::optional<RtcStatsReport>> statsOf(Native ios, StatsAge age) {
  auto outcome = co_await ask<platform::Outcome<RtcStatsReport>>(ios, &platform::PeerConnection::getStats, age);
  auto* report = std::get_if<RtcStatsReport>(&outcome);
  // Unlike a refused description, a failed report is only an absent value, so collecting
  // statistics does not cancel the caller's task.
  co_return report ? std::optional(std::move(*report)) : std::nullopt;
}

}  // namespace

/// Takes the media engine's events, for as long as it raises them, and keeps the tracks that they speak of.
class PeerConnection::Delegate : public std::enable_shared_from_this<Delegate> {
 public:
  // Each handler holds a strong reference to the delegate, which therefore lives as long as the
  // engine keeps the handlers. Call it only once a shared_ptr owns the delegate, not from its
  // constructor, or shared_from_this throws.
  platform::PeerConnectionEvents events() {
    using Callbacks = PeerConnectionCallbacks;
    return {
        .onSignalingStateChange = forwardedTo(&Callbacks::onSignalingStateChange),
        .onIceConnectionStateChange = forwardedTo(&Callbacks::onIceConnectionStateChange),
        .onStandardizedIceConnectionStateChange = forwardedTo(&Callbacks::onStandardizedIceConnection),
        .onConnectionStateChange = forwardedTo(&Callbacks::onConnectionStateChange),
        .onIceGatheringStateChange = forwardedTo(&Callbacks::onIceGatheringState),
        .onIceCandidate = forwardedTo(&Callbacks::onIceCandidate),
        .onIceCandidatesRemoved = forwardedTo(&Callbacks::onRemovedIceCandidates),
        .onNegotiationNeeded = forwardedTo(&Callbacks::onNegotiationNeeded),
        .onDataChannel = std::bind_front(&Delegate::channelOpened, shared_from_this()),
        .onReceiverAdded = std::bind_front(&Delegate::receiverAdded, shared_from_this()),
        .onReceiverRemoved = std::bind_front(&Delegate::receiverRemoved, shared_from_this()),
    };
  }

  void setCallbacks(PeerConnectionCallbacks callbacks) {
    callbacks_.set(std::make_shared<PeerConnectionCallbacks>(std::move(callbacks)));
  }

  void addLocalTrack(const std::shared_ptr<MediaStreamTrack>& track) {
    const std::lock_guard lock(mutex_);
    // A later track with the same id replaces the earlier one. The entry lets record find the
    // sender's track of a transceiver.
    localTracks_[track->id()] = track;
  }

  Tracks takeLocalTracks() { return take(localTracks_); }
  Tracks takeRemoteTracks() { return take(remoteTracks_); }

 private:
  template <class... Arguments>
  using Callback = std::function<void(Arguments...)>;

  template <class... Arguments>
  Callback<Arguments...> forwardedTo(Callback<Arguments...> PeerConnectionCallbacks::* callback) {
    // Captures which callback to call, not its present value, so callbacks set after the engine
    // got its handlers are still found.
    return [self = shared_from_this(), callback](Arguments... arguments) {
      self->raise(callback, std::move(arguments)...);
    };
  }

  void raise(auto callback, auto... arguments) {
    // Holds its own reference to the set, so a callback may itself call setCallbacks without
    // destroying the function that is running.
    const auto callbacks = callbacks_.get();
    if (callbacks && *callbacks.*callback) (*callbacks.*callback)(std::move(arguments)...);
  }

  Tracks take(Tracks& tracks) {
    const std::lock_guard lock(mutex_);
    // Empties the map under the lock and hands the tracks out, so the caller can stop or release
    // them with the lock free. A second call gets an empty map.
    return std::exchange(tracks, {});
  }

  void channelOpened(std::shared_ptr<platform::DataChannel> channel) {
    raise(&PeerConnectionCallbacks::onDataChannel, std::make_shared<DataChannel>(std::move(channel)));
  }

  void receiverAdded(const platform::AddedReceiver& added) { raise(&PeerConnectionCallbacks::onTrack, record(added)); }

  /// Under the lock.
  std::shared_ptr<MediaStreamTrack> remoteTrackOf(const std::shared_ptr<platform::Track>& native) {
    // A new id first gets a null entry, filled on the next line. A native track that appears in
    // two streams or events thus keeps one host object.
    auto& track = remoteTracks_[native->id()];
    if (!track) track = MediaStreamTrack::createCommon(native);
    return track;
  }

  TrackEvent record(const platform::AddedReceiver& added) {
    const auto trackId = trackIdOf(*added.receiver);
    const std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<MediaStreamTrack>> tracks;
    // One pass for each kind puts audio before video across all streams: with [v1, a1] in one
    // stream and [a2] in another, the list is a1, a2, v1.
    for (const auto kind : {MediaStreamTrackKind::Audio, MediaStreamTrackKind::Video}) {
      for (const auto& stream : added.streams) {
        for (const auto& native : stream.tracks) {
          if (native->kind() == kind) tracks.push_back(remoteTrackOf(native));
        }
      }
    }

    // Looked up after the loop, which is what registers the tracks of a new receiver.
    const auto track = trackIn(remoteTracks_, trackId);
    TrackEvent event{.receiver = std::make_shared<RtpReceiver>(added.receiver, track),
                     .track = track,
                     .transceiver = {.nativeReceiver = added.receiver,
                                     .senderTrack = trackIn(localTracks_, added.senderTrackId),
                                     .receiverTrack = track}};
    for (const auto& stream : added.streams) event.streams.push_back({.id = stream.id, .tracks = tracks});
    return event;
  }

  void receiverRemoved(std::shared_ptr<platform::RtpReceiver> receiver) {
    const auto trackId = trackIdOf(*receiver);
    std::unique_lock lock(mutex_);
    const auto track = trackIn(remoteTracks_, trackId);
    // A track was found, so the id is present. Erasing it lets a later receiver with the same id
    // get a fresh host track and not this ended one.
    if (track) remoteTracks_.erase(*trackId);
    // Callbacks are host code and may call addTrack or close, which take this mutex; holding it
    // here would deadlock.
    lock.unlock();

    raise(&PeerConnectionCallbacks::onRemoveTrack, std::make_shared<RtpReceiver>(std::move(receiver), track));
    if (track) track->stop();
  }

  Slot<std::shared_ptr<const PeerConnectionCallbacks>> callbacks_;
  // Guards the two track maps; the callbacks are swapped through their own slot.
  std::mutex mutex_;
  Tracks localTracks_;
  Tracks remoteTracks_;
};

RtpSender::RtpSender(std::shared_ptr<platform::RtpSender> native, std::shared_ptr<MediaStreamTrack> track)
    : native_(std::move(native)), track_(std::move(track)) {}

bool RtpSender::replaceTrack(std::shared_ptr<MediaStreamTrack> track) {
  // The stored track changes only after the engine has accepted, so a refusal leaves track()
  // naming the old one.
  if (!native_->setTrack(track ? track->ios() : nullptr)) return false;
  track_.set(std::move(track));
  return true;
}

// The delegate is declared before the native connection, so it is initialized first; its events
// are needed to create the other.
PeerConnection::PeerConnection(RtcConfiguration rtcConfiguration)
    : delegate_(std::make_shared<Delegate>()),
      ios_(WebRtc::peerConnectionFactory()->createPeerConnection(std::move(rtcConfiguration), networkPolicy(),
                                                                 delegate_->events())) {
  // A constructor that throws runs no destructor, so close never meets a null native connection.
  if (!ios_) throw OndriMeetingsClientException("Failed to create peer connection");
}

PeerConnection::~PeerConnection() {
  close();
  // The media engine may keep the delegate for a while, and that must not keep a camera running.
  delegate_->takeLocalTracks();
}

void PeerConnection::setCallbacks(PeerConnectionCallbacks callbacks) { delegate_->setCallbacks(std::move(callbacks)); }

Task<SessionDescription> PeerConnection::createOffer(OfferAnswerOptions options) {
  return describe(ios_, &platform::PeerConnection::createOffer, options);
}

Task<SessionDescription> PeerConnection::createAnswer(OfferAnswerOptions options) {
  return describe(ios_, &platform::PeerConnection::createAnswer, options);
}

Task<> PeerConnection::setLocalDescription(SessionDescription description) {
  return applyDescription(ios_, &platform::PeerConnection::setLocalDescription, std::move(description), {});
}

Task<> PeerConnection::setRemoteDescription(SdpObserverCallbacks observer, SessionDescription description) {
  return applyDescription(ios_, &platform::PeerConnection::setRemoteDescription, std::move(description),
                          std::move(observer));
}

bool PeerConnection::addIceCandidate(IceCandidate candidate) {
  ios_->addIceCandidate(std::move(candidate), {});
  return true;
}

std::shared_ptr<RtpSender> PeerConnection::addTrack(std::shared_ptr<MediaStreamTrack> track,
                                                    const std::vector<MediaStream>& streams) {
  std::vector<std::string> streamIds;
  for (const auto& stream : streams) streamIds.push_back(stream.id);
  // A null track takes the same path as a refusal by the engine.
  auto sender = track ? ios_->addTrack(track->ios(), std::move(streamIds)) : nullptr;
  if (!sender) throw OndriMeetingsClientException("Failed to add track");
  // Recorded only once the engine has accepted the track, and before the pointer is moved into the
  // sender.
  delegate_->addLocalTrack(track);
  return std::make_shared<RtpSender>(std::move(sender), std::move(track));
}

std::shared_ptr<DataChannel> PeerConnection::createDataChannel(std::string label,
                                                               platform::DataChannelOptions options) {
  auto channel = ios_->createDataChannel(std::move(label), std::move(options));
  return channel ? std::make_shared<DataChannel>(std::move(channel)) : nullptr;
}

Task<std::optional<RtcStatsReport>> PeerConnection::getStats(StatsAge age) { return statsOf(ios_, age); }

void PeerConnection::close() {
  // Taking the tracks out of the map means that the destructor, which closes again after an
  // explicit close, does not stop them twice.
  for (const auto& [id, track] : delegate_->takeRemoteTracks()) track->stop();
  ios_->close();
}

}  // namespace halvane
