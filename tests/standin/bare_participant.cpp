/*
 * Plays a meeting member that speaks the server's signalling directly on top of a media engine.
 * Links it publishes go up with an offer, and links the server offers come down and are answered.
 * Server messages and engine callbacks are posted to one loop, and the public calls that touch
 * links run there too, so links need no lock. What arrives is collected in the `seen_` monitor,
 * from which tests read copies.
 */
#include "tests/standin/bare_participant.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace halvane::test {
namespace {

namespace json = boost::json;
using standin::mutedIs;
using standin::textAt;

void expectSuccess(const std::optional<platform::MediaError>& error) {
  if (error) ADD_FAILURE() << error->message;
}

// Records one number for each stream: the first luma byte of the latest frame, which is enough for
// frames of one brightness. For audio it notes the stream once a sample exceeds 1000, so near
// silence doesn't count. The sink holds the monitor itself, not the participant.
platform::Attachment watch(const platform::AddedReceiver& added,
                           const std::shared_ptr<standin::Monitor<BareParticipant::Seen>>& monitor) {
  const auto stream = added.streams.at(0).id;
  const auto track = added.receiver->track();
  if (track->kind() == MediaStreamTrackKind::Video) {
    return static_cast<platform::VideoTrack&>(*track).addSink([monitor, stream](const VideoFrame& frame) {
      monitor->change([&](auto& seen) { seen.brightness[stream] = *frame.y.data; });
    });
  }
  return static_cast<platform::AudioTrack&>(*track).addSink([monitor, stream](const platform::AudioChunk& chunk) {
    if (std::ranges::max(chunk.samples) > 1000) monitor->change([&](auto& seen) { seen.loudStreams.insert(stream); });
  });
}

}  // namespace

// One peer connection and what its signalling has to remember. Callbacks hold a reference to the
// link, so it must stay at its address even after a newer one has replaced it.
struct BareParticipant::Link {
  std::string type;
  // True if this side makes the offer, false if it answers the server's.
  bool up = false;
  std::string offerType = "init";
  std::shared_ptr<platform::PeerConnection> connection;
  /// The local description, until it leaves with the first candidate.
  std::string unsent;
  // Comes with the server's offer, but is applied only when the server sends
  // `setRemoteIceCandidates`.
  std::string serverCandidate;
  std::shared_ptr<VideoSource> source;
  std::uint8_t brightness = 0;
  std::vector<std::shared_ptr<platform::DataChannel>> channels;
  // Receivers and the attachments of their sinks, held as long as the link.
  std::vector<std::shared_ptr<void>> kept;
};

BareParticipant::BareParticipant(standin::MeetingServer& server, standin::User user)
    : id(server.addUser(std::move(user)).userId), server_(server) {
  // The callback has its own hold on the loop and leaves the participant alone until the posted
  // work runs.
  server.openMessaging(id, [this, loop = loop_](const std::string& text) {
    loop->post([this, text] { handle(json::parse(text).as_object()); });
  });
}

// Posted work uses `this` and the links, so the loop has to stop before the members are destroyed.
BareParticipant::~BareParticipant() { loop_->stop(); }

void BareParticipant::enter(std::string method, const std::string& path) {
  const json::object body{
      {"title", ""}, {"member_type", "active"}, {"audio", mutedIs(false)}, {"video", mutedIs(false)}};
  EXPECT_EQ(server_.act(id, std::move(method), path, body).body, "{}");
}

void BareParticipant::publish(const std::string& type, std::uint8_t brightness, const std::string& offerType) {
  // The lambda takes the arguments by reference, which is fine because `call` returns only when it
  // has run. Tracks and channels are added before the offer is created, as the offer describes
  // only what the connection has by then.
  loop_->call([&] {
    Link& link = open(type, true);
    link.offerType = offerType;
    link.brightness = brightness;
    if (type == "datachannel") {
      for (const char* label : {"receiveChannel", "sendChannel"}) {
        link.channels.push_back(link.connection->createDataChannel(label, {.id = 1}));
      }
      link.channels.front()->setEvents({.onMessage = [monitor = seen_](const std::string& packet) {
        // The packet is JSON whose `syncData` is again JSON in a string, hence the two parses.
        // Only the first entry of the document is recorded.
        const auto document = json::parse(textAt(json::parse(packet).as_object(), "syncData")).as_object();
        const auto& [key, value] = *document.begin();
        monitor->change([&](auto& seen) { seen.documents[key] = value.as_string(); });
      }});
    } else if (type == "audio") {
      link.connection->addTrack(engine_->createMicrophoneTrack(type, {false, false, false}), {});
    } else {
      link.source = engine_->createVideoSource();
      link.connection->addTrack(engine_->createVideoTrack(type, link.source), {});
    }
    link.connection->createOffer({}, describer(link));
  });
}

void BareParticipant::restartIce(const std::string& type, std::uint8_t brightness) {
  loop_->call([&] {
    // Throws if this type was never published. The connection stays, and only its next offer is
    // marked as a restart.
    Link& link = *current_.at({type, true});
    link.offerType = "restart";
    link.brightness = brightness;
    link.connection->createOffer({.iceRestart = true}, describer(link));
  });
}

void BareParticipant::tick() {
  loop_->call([this] {
    for (const auto& [key, link] : current_) {
      // Audio and data links have no source.
      if (!link->source) continue;
      link->source->pushFrame(
          VideoFrame::fromPacked(320, 180, std::vector(VideoFrame::packedSize(320, 180), link->brightness)));
    }
  });
}

void BareParticipant::subscribe(const std::string& userId, int gridSlot) {
  loop_->call([&] {
    // `at` throws unless the server has already sent a grid list with this slot. The document is
    // serialized into a string inside the packet, the form that the receiving channel unpacks.
    const json::object document{
        {"opr", "updategridlayout"}, {"pageno", 1}, {"pageDetail", json::object{{userId, gridSsrcs_.at(gridSlot)}}}};
    const auto packet = json::serialize(json::object{{"type", 5503}, {"syncData", json::serialize(document)}});
    EXPECT_TRUE(current_.at({"datachannel", true})->channels.back()->send(packet));
  });
}

BareParticipant::Seen BareParticipant::seen() const {
  return seen_->read([](const Seen& seen) { return seen; });
}

BareParticipant::Link& BareParticipant::open(const std::string& type, bool up) {
  Link& link = *links_.emplace_back(std::make_unique<Link>(Link{.type = type, .up = up}));
  // The first link of its kind finds a null here. A replaced one is closed but stays in `links_`,
  // because callbacks posted earlier may still refer to it.
  if (Link* replaced = std::exchange(current_[{type, up}], &link)) replaced->connection->close();
  link.connection = engine_->createPeerConnection(
      {.bundlePolicy = BundlePolicy::MaxCompat, .iceServers = {{.urls = {server_.stunUrl()}}}}, {.loopbackOnly = true},
      {.onIceCandidate =
           [this, loop = loop_, &link](const IceCandidate& candidate) {
             // The description leaves with a candidate, so this is what sends offers and answers;
             // creating them sends nothing.
             loop->post([this, &link, candidate] { sendDescription(link, candidate.sdp); });
           },
       .onReceiverAdded =
           [this, loop = loop_, &link](const platform::AddedReceiver& added) {
             loop->post(
                 [this, &link, added] { link.kept.insert(link.kept.end(), {added.receiver, watch(added, seen_)}); });
           }});
  return link;
}

void BareParticipant::handle(const json::object& event) {
  const auto name = textAt(event, "opr");
  // Looked for before the name is checked, as the list may come with events of different names.
  if (const auto* ssrcs = event.if_contains("videoGridSsrcList")) gridSsrcs_ = ssrcs->as_array();
  if (name == "handleConferenceStart") {
    for (const auto& [type, offer] : event.at("offerDetails").as_object()) answer(type, offer.as_object());
  } else if (name == "handleOfferSDP") {
    answer(textAt(event, "connectionType"), event);
  } else if (name == "setRemoteIceCandidates") {
    const Link& link = *current_.at({textAt(event, "connectionType"), false});
    link.connection->addIceCandidate({.sdp = link.serverCandidate}, {});
  } else if (name == "handleAnswerSDP") {
    auto& connection = *current_.at({textAt(event, "connectionType"), true})->connection;
    // The answer goes first, since a candidate can't be added to a connection without a remote
    // description.
    connection.setRemoteDescription({SessionDescriptionType::Answer, textAt(event, "answerSdp")}, expectSuccess);
    connection.addIceCandidate({.sdp = textAt(event.at("remoteIceCandidates").at(0).as_object(), "candidate")}, {});
    seen_->change([](Seen& seen) { ++seen.answers; });
  }
}

void BareParticipant::answer(const std::string& type, const json::object& offer) {
  Link& link = open(type, false);
  link.serverCandidate = textAt(offer.at("remoteIceCandidates").at(0).as_object(), "candidate");
  // The offer must be in place before an answer to it can be created.
  link.connection->setRemoteDescription({SessionDescriptionType::Offer, textAt(offer, "offerSdp")}, [](auto) {});
  link.connection->createAnswer({}, describer(link));
}

// Serves offers and answers alike. An outcome without a description makes `std::get` throw on the
// loop.
platform::CompletionWith<SessionDescription> BareParticipant::describer(Link& link) {
  return [loop = loop_, &link](const platform::Outcome<SessionDescription>& outcome) {
    loop->post([&link, outcome] {
      const auto& description = std::get<SessionDescription>(outcome);
      // Stored before the local description is set, because setting it starts the search for
      // candidates, and the first one found takes this text along.
      link.unsent = description.sdp;
      link.connection->setLocalDescription(description, [](auto) {});
    });
  };
}

void BareParticipant::sendDescription(Link& link, const std::string& candidate) {
  // Checked ahead of the early return, since a server-reflexive candidate has to ask the STUN
  // server and may come after the description has left.
  if (candidate.find("typ srflx") != candidate.npos) seen_->change([](Seen& seen) { seen.reflexiveCandidate = true; });
  if (link.unsent.empty()) return;
  const bool startsShare = link.up && link.type == "screen";
  const json::object body{{"type", link.offerType},
                          {"description", std::exchange(link.unsent, "")},
                          {"ice_candidate", candidate},
                          {"connection_type", link.type}};
  // A screen going up is posted to its own path; other offers and the answers are put.
  const char* path = startsShare ? "/screenshare" : link.up ? "/offer" : "/answer";
  EXPECT_EQ(server_.act(id, startsShare ? "POST" : "PUT", path, body).body, "{}");
}

}  // namespace halvane::test
