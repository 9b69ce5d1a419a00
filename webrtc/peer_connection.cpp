/*
 * Runs one connection of the package behind the platform's interface. Calls from the owner become
 * tasks on the signaling thread, and those that return an object wait for their task. Callbacks
 * from the package are converted at once, and their events are posted as further tasks. The older
 * ICE states pass through the IceReporter on the way, which also hears the local ICE user name
 * when signaling becomes stable. Closing fails the operations that are still pending and drops the
 * wrappers of receivers and remote tracks.
 */
#include "webrtc/peer_connection.h"

#include <map>

#include <p2p/client/basic_port_allocator.h>
#include <pc/session_description.h>

#include "webrtc/completions.h"
#include "webrtc/conversions.h"
#include "webrtc/data_channel.h"
#include "webrtc/ice_reporter.h"
#include "webrtc/rtp.h"
#include "webrtc/socket_factory.h"
#include "webrtc/tracks.h"

namespace halvane::binding {
namespace {

using Events = platform::PeerConnectionEvents;
using platform::Completion;
using platform::CompletionWith;
using platform::MediaError;

MediaError closedError() { return {"The connection is closed"}; }

/// Each operation, event and completion is a task of its own on the signaling thread. So they keep their order, and a
/// listener that calls back in never finds the package in the middle of something.
class PeerConnection final : public platform::PeerConnection,
                             public std::enable_shared_from_this<PeerConnection>,
                             private webrtc::PeerConnectionObserver {
 public:
  PeerConnection(std::shared_ptr<Stack> stack, Events events)
      : stack_(std::move(stack)), events_(std::move(events)), pending_(*stack_) {}

  // After close() this finds native_ null and has nothing left to close. Events raised from here
  // are dropped, because weak_from_this() has already expired.
  ~PeerConnection() override { closeNow(); }

  // Has to come right after construction. Until it succeeds native_ is null, which the other
  // operations treat as a closed connection.
  bool open(const RtcConfiguration& configuration, const platform::NetworkPolicy& network) {
    webrtc::PeerConnectionDependencies parts(this);
    parts.allocator = std::make_unique<cricket::BasicPortAllocator>(
        &stack_->networks(network.loopbackOnly),
        std::make_unique<SocketFactory>(stack_->sockets(), network.trustedCertificates));
    auto made = stack_->factory().CreatePeerConnectionOrError(toNative(configuration, network), std::move(parts));
    if (made.ok()) native_ = made.MoveValue();
    hasTransceivers_ = configuration.sdpSemantics == SdpSemantics::UNIFIED_PLAN;
    return native_ != nullptr;
  }

  void createOffer(OfferAnswerOptions options, CompletionWith<SessionDescription> done) override {
    // The bare this stays valid while the operation starts, since the task that begin posts holds
    // a shared pointer to the connection.
    begin(std::move(done), [this, options](auto finish) {
      native_->CreateOffer(rtc::make_ref_counted<DescriptionCreated>(finish).get(), toNative(options));
    });
  }

  void createAnswer(OfferAnswerOptions options, CompletionWith<SessionDescription> done) override {
    begin(std::move(done), [this, options](auto finish) {
      native_->CreateAnswer(rtc::make_ref_counted<DescriptionCreated>(finish).get(), toNative(options));
    });
  }

  void setLocalDescription(SessionDescription description, Completion done) override {
    beginWith(std::move(description), std::move(done), [this](auto parsed, Completion finish) {
      native_->SetLocalDescription(std::move(parsed), rtc::make_ref_counted<LocalDescriptionSet>(finish));
    });
  }

  void setRemoteDescription(SessionDescription description, Completion done) override {
    beginWith(std::move(description), std::move(done), [this](auto parsed, Completion finish) {
      native_->SetRemoteDescription(std::move(parsed), rtc::make_ref_counted<RemoteDescriptionSet>(finish));
    });
  }

  void addIceCandidate(IceCandidate candidate, Completion done) override {
    beginWith(std::move(candidate), std::move(done), [this](auto parsed, Completion finish) {
      native_->AddIceCandidate(std::move(parsed), [finish](webrtc::RTCError error) { finish(fromNative(error)); });
    });
  }

  // A gathering that is still under way serves a current request too. Its part on the network thread, which reads the
  // paths, had not run when the engine reported the state to this thread, or its report would have come here first.
  void getStats(StatsAge age, CompletionWith<RtcStatsReport> done) override {
    begin(std::move(done), [this, age](auto finish) {
      if (age == StatsAge::Current) native_->ClearStatsCache();
      native_->GetStats(rtc::make_ref_counted<StatsCollected>(finish).get());
    });
  }

  std::shared_ptr<platform::RtpSender> addTrack(std::shared_ptr<platform::Track> track,
                                                std::vector<std::string> streamIds) override {
    // The caller waits for this task, so the references to its arguments stay valid.
    return stack_->call([&]() -> std::shared_ptr<platform::RtpSender> {
      if (!native_) return nullptr;
      auto added = native_->AddTrack(nativeTrack(*stack_, track.get()), streamIds);
      return added.ok() ? makeConfined<RtpSender>(stack_, added.MoveValue()) : nullptr;
    });
  }

  void removeTrack(std::shared_ptr<platform::RtpSender> sender) override {
    // A sender that is not this binding's RtpSender casts to null and is ignored, and so is a
    // removal after closing.
    stack_->post([self = shared_from_this(), own = std::dynamic_pointer_cast<RtpSender>(sender)] {
      if (self->native_ && own) self->native_->RemoveTrackOrError(own->native());
    });
  }

  std::shared_ptr<platform::DataChannel> createDataChannel(std::string label,
                                                           platform::DataChannelOptions options) override {
    return stack_->call([&]() -> std::shared_ptr<platform::DataChannel> {
      if (!native_) return nullptr;
      const auto init = toNative(options);
      auto made = native_->CreateDataChannelOrError(label, &init);
      if (!made.ok()) return nullptr;
      auto channel = makeConfined<DataChannel>(stack_, made.MoveValue());
      channel->listen();
      return channel;
    });
  }

  void close() override {
    stack_->post([self = shared_from_this()] { self->closeNow(); });
  }

 private:
  /// Frees the package's connection too, with its sockets and threads, however long the owner keeps this object.
  void closeNow() {
    pending_.failAll(closedError());
    // native_ becomes null before Close runs, so whatever Close sets off already finds the
    // connection closed. It also makes a second call harmless, as when the destructor follows
    // close().
    if (const auto native = std::exchange(native_, nullptr)) native->Close();
    receivers_.clear();
    remoteTracks_.clear();
  }

  // Posts the operation and registers its completion just before it starts, so that closeNow can
  // fail it while it is under way. If the connection was closed while the task waited in the
  // queue, the operation never starts and the completion gets the closed error.
  template <class Result>
  void begin(std::function<void(Result)> done, auto operation) {
    stack_->post([self = shared_from_this(), done = std::move(done), operation = std::move(operation)]() mutable {
      auto finish = self->pending_.add(std::move(done));
      self->native_ ? operation(std::move(finish)) : finish(closedError());
    });
  }

  /// Begins an operation on a description or candidate, unless its text cannot be read. The text is read on the
  /// caller's thread: reading a large offer takes longer than applying it, and the signaling thread serves every
  /// connection of the engine.
  void beginWith(const auto& text, Completion done, auto operation) {
    // A parse error is kept in the task and reported from there, so it arrives in turn with the
    // results of other operations. On a closed connection begin answers first, and the closed
    // error replaces the parse error.
    begin(std::move(done), [parsed = parse(text), operation](Completion finish) mutable {
      if (const auto* error = std::get_if<MediaError>(&parsed)) return finish(*error);
      operation(std::get<0>(std::move(parsed)), std::move(finish));
    });
  }

  // Posts one event to its listener, or nothing if there is none. The task holds only a weak
  // pointer, so a queued event neither prolongs the connection's life nor reaches the listener
  // after its end. The type_identity_t leaves the event member alone to determine Values, so
  // arguments may convert to the listener's types.
  template <class... Values>
  void raise(std::function<void(Values...)> Events::* event, std::type_identity_t<Values>... values) {
    if (!(events_.*event)) return;
    stack_->post([weak = weak_from_this(), event, ... values = std::move(values)]() mutable {
      if (const auto self = weak.lock()) (self->events_.*event)(std::move(values)...);
    });
  }

  // Passes on the ICE user name of the first transport. If it was "a1" and a restart makes it "b2"
  // while the state is Completed, the reporter sends Connected again. The first name it hears only
  // sets the starting point. A rollback to stable leaves the current description as it was, so the
  // name is unchanged and nothing is reported.
  void noteNegotiation() {
    const auto* local = native_ ? native_->current_local_description() : nullptr;
    if (!local || local->description()->transport_infos().empty()) return;
    ice_.negotiated(local->description()->transport_infos().front().description.ice_ufrag);
  }

  // Finds or makes the one wrapper of a remote track, so that a receiver and the streams that list
  // its track share the same object. Entries stay until the connection closes, even when their
  // receiver is removed.
  std::shared_ptr<platform::Track> remoteTrack(webrtc::MediaStreamTrackInterface* native) {
    auto& track = remoteTracks_[native];
    if (track) return track;
    if (native->kind() == webrtc::MediaStreamTrackInterface::kAudioKind) {
      return track = wrapTrack(stack_, rtc::scoped_refptr(static_cast<webrtc::AudioTrackInterface*>(native)));
    }
    return track = wrapTrack(stack_, rtc::scoped_refptr(static_cast<webrtc::VideoTrackInterface*>(native)));
  }

  // Gives the id of the local track that is sent on the same transceiver as this receiver, or
  // nothing if that transceiver sends no track. The check comes first because the package allows
  // GetTransceivers only under Unified Plan.
  std::optional<std::string> senderTrackIdBeside(const webrtc::RtpReceiverInterface& receiver) const {
    if (!hasTransceivers_) return std::nullopt;
    for (const auto& transceiver : native_->GetTransceivers()) {
      const auto sent = transceiver->sender()->track();
      if (sent && transceiver->receiver()->id() == receiver.id()) return sent->id();
    }
    return std::nullopt;
  }

  void OnSignalingChange(NativeConnection::SignalingState state) override {
    raise(&Events::onSignalingStateChange, fromNative(state));
    if (state != NativeConnection::kStable) return;
    // A task of its own, so that the descriptions are read after the package has left this
    // callback.
    stack_->post([weak = weak_from_this()] {
      if (const auto self = weak.lock()) self->noteNegotiation();
    });
  }

  // A jump from Checking to Completed leaves the reporter as two events, Connected and then
  // Completed. The standardized states below go out unaltered.
  void OnIceConnectionChange(NativeConnection::IceConnectionState state) override {
    ice_.stateChanged(fromNative(state));
  }

  void OnStandardizedIceConnectionChange(NativeConnection::IceConnectionState state) override {
    raise(&Events::onStandardizedIceConnectionStateChange, fromNative(state));
  }

  void OnConnectionChange(NativeConnection::PeerConnectionState state) override {
    raise(&Events::onConnectionStateChange, fromNative(state));
  }

  void OnIceGatheringChange(NativeConnection::IceGatheringState state) override {
    raise(&Events::onIceGatheringStateChange, fromNative(state));
  }

  void OnIceCandidate(const webrtc::IceCandidateInterface* candidate) override {
    raise(&Events::onIceCandidate, fromNative(*candidate));
  }

  void OnIceCandidatesRemoved(const std::vector<cricket::Candidate>& candidates) override {
    std::vector<IceCandidate> removed;
    for (const auto& candidate : candidates) removed.push_back(fromNative(candidate));
    raise(&Events::onIceCandidatesRemoved, std::move(removed));
  }

  void OnRenegotiationNeeded() override { raise(&Events::onNegotiationNeeded); }

  void OnDataChannel(rtc::scoped_refptr<webrtc::DataChannelInterface> native) override {
    const auto channel = makeConfined<DataChannel>(stack_, std::move(native));
    // Queued before the channel starts to listen, so that tasks which listen() posts to this
    // thread run after the owner has received the channel.
    raise(&Events::onDataChannel, channel);
    channel->listen();
  }

  void OnAddTrack(rtc::scoped_refptr<webrtc::RtpReceiverInterface> native,
                  const std::vector<rtc::scoped_refptr<webrtc::MediaStreamInterface>>& streams) override {
    // A receiver that is announced again keeps its wrapper, so the owner sees the same object each
    // time until it is removed.
    auto& receiver = receivers_[native.get()];
    if (!receiver) receiver = makeConfined<RtpReceiver>(stack_, native, remoteTrack(native->track().get()));

    // The sender's track id and the streams are read now, so the event describes this moment even
    // if more changes happen before it is delivered.
    platform::AddedReceiver added{.receiver = receiver, .senderTrackId = senderTrackIdBeside(*native)};
    for (const auto& stream : streams) {
      auto& tracks = added.streams.emplace_back(stream->id()).tracks;
      for (const auto& track : stream->GetAudioTracks()) tracks.push_back(remoteTrack(track.get()));
      for (const auto& track : stream->GetVideoTracks()) tracks.push_back(remoteTrack(track.get()));
    }
    raise(&Events::onReceiverAdded, std::move(added));
  }

  void OnRemoveTrack(rtc::scoped_refptr<webrtc::RtpReceiverInterface> native) override {
    // A receiver without an entry gives an empty node, and no event is raised.
    if (auto removed = receivers_.extract(native.get())) raise(&Events::onReceiverRemoved, std::move(removed.mapped()));
  }

  // Declared first, because pending_ is built from it and members are destroyed in reverse order,
  // so it is released last.
  const std::shared_ptr<Stack> stack_;
  const Events events_;
  PendingCompletions pending_;
  IceReporter ice_{[this](IceConnectionState state) { raise(&Events::onIceConnectionStateChange, state); }};
  /// Null once closed.
  rtc::scoped_refptr<NativeConnection> native_;
  bool hasTransceivers_ = true;
  std::map<const webrtc::RtpReceiverInterface*, std::shared_ptr<platform::RtpReceiver>> receivers_;
  std::map<const webrtc::MediaStreamTrackInterface*, std::shared_ptr<platform::Track>> remoteTracks_;
};

}  // namespace

std::shared_ptr<platform::PeerConnection> openConnection(const std::shared_ptr<Stack>& stack,
                                                         const RtcConfiguration& configuration,
                                                         const platform::NetworkPolicy& network, Events events) {
  // The object must belong to a shared pointer before open runs, since events raised during it
  // need weak_from_this(). When open fails, the unused object is dropped here.
  auto connection = makeConfined<PeerConnection>(stack, std::move(events));
  return connection->open(configuration, network) ? connection : nullptr;
}

}  // namespace halvane::binding
