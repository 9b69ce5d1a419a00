/*
 * Routes media among participants: a user's up-streams fill that user's feeds, and the slots of
 * others carry these feeds down. Audio and stage slots follow `speakers_`, grid slots follow the
 * subscriptions that a client sends over its data channel, and the screen slot follows `sharer_`.
 * A user has to be admitted before connections are negotiated. New speakers and newly connected
 * up-streams lead to `refresh`, which reassigns the slots and sends the slot maps. The state has
 * no lock and belongs to the loop, so the voice detector posts its reports there.
 */
#include "standin/media/media_server.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "standin/media/packets.h"

namespace halvane::standin {
namespace {

using namespace std::chrono_literals;

// One sample beyond this, in either direction, makes a chunk loud: -1200 does, 1000 does not.
constexpr int kVoiceAmplitude = 1000;
// A client forgets a speaker after a second without a report.
constexpr int kChunksBetweenReports = 40;
constexpr auto kSpeakingSpan = 800ms;

/// Calls `heard` again and again while the sound is loud.
platform::AudioSink voiceDetector(std::function<void()> heard) {
  // The countdown is shared, so copies of this sink do not each report. After a loud chunk the
  // next 40 are only counted, whatever their level, and the 41st is examined again.
  return [heard = std::move(heard), pause = std::make_shared<std::atomic<int>>()](const platform::AudioChunk& chunk) {
    if (*pause > 0) {
      --*pause;
    } else if (std::ranges::any_of(chunk.samples, [](int sample) { return std::abs(sample) > kVoiceAmplitude; })) {
      *pause = kChunksBetweenReports;
      heard();
    }
  };
}

Streams streamsOf(std::span<const Slot> slots, const std::string& sdp) {
  Streams streams;
  for (const auto& slot : slots) {
    streams.ids.push_back(slot.streamId());
    streams.ssrcs.push_back(ssrcOf(sdp, slot.streamId()));
  }
  return streams;
}

}  // namespace

MediaServer::MediaServer(std::shared_ptr<Loop> loop, std::shared_ptr<platform::MediaEngine> engine, Slots slots)
    : loop_(std::move(loop)), engine_(std::move(engine)), slots_(slots) {}

void MediaServer::admit(const std::string& userId) {
  // Assigning an empty participant also destroys the connections, slots and feeds of an earlier
  // admission.
  auto& participant = participants_[userId] = {};
  for (const auto medium : {Medium::Audio, Medium::Video, Medium::Screen}) {
    // The feeds exist before any connection does, so others' slots can attach to them before this
    // user sends anything.
    participant.feeds[medium] = std::make_shared<Feed>();
  }
  addSlots(participant, Medium::Audio, "audio", slots_.audio);
  // The stage has to come before the grid: both go into the same list, and `stageOf` and `gridOf`
  // cut it from its two ends.
  addSlots(participant, Medium::Video, "stage", slots_.stage);
  addSlots(participant, Medium::Video, "grid", slots_.grid);
  addSlots(participant, Medium::Screen, "screen", 1);
  participant.voiceDetector = participant.feeds[Medium::Audio]->sound.add(
      voiceDetector([this, loop = loop_, userId] { loop->post([this, userId] { reportSpeaking(userId); }); }));
}

// Slots refer to feeds weakly, so this user's media stops reaching them. They still name the user
// until they are reassigned.
void MediaServer::remove(const std::string& userId) { participants_.erase(userId); }

std::vector<std::string> MediaServer::users() const {
  std::vector<std::string> ids;
  for (const auto& [id, participant] : participants_) ids.push_back(id);
  return ids;
}

void MediaServer::setSpeakers(std::vector<std::string> userIds) {
  speakers_ = std::move(userIds);
  refresh();
}

void MediaServer::setSharer(std::string userId) {
  sharer_ = std::move(userId);
  // Both directions of the screen go, and the feed is replaced too. Otherwise the next viewer
  // would first get the last picture of the previous sharer.
  for (auto& [id, participant] : participants_) {
    std::erase_if(participant.peers, [](const auto& peer) { return peer.first.first == Medium::Screen; });
    participant.slots[Medium::Screen].front().carry("", nullptr);
    participant.feeds[Medium::Screen] = std::make_shared<Feed>();
  }
}

void MediaServer::offer(const std::string& userId, Medium medium, std::function<void(Offer)> offered) {
  // A peer calls back only while its participant holds it, so these references are safe.
  auto& participant = participants_.at(userId);
  auto& slots = participant.slots.at(medium);
  // The screen slot is filled here because `refresh` leaves it alone.
  if (medium == Medium::Screen) carry(slots.front(), sharer_, medium);

  const auto connected = [&slots] { std::ranges::for_each(slots, &Slot::repeatLastFrame); };
  const auto peer = participant.peers[{medium, Direction::Down}] =
      Peer::open(loop_, engine_.get(), medium, {.connected = connected});
  peer->offer(slots, [this, &participant, &slots, medium, offered = std::move(offered)](Description description) {
    const auto& sdp = description.sdp;
    // Video slots share one connection, but the stage and the grid are reported apart. The grid's
    // SSRCs are kept, because `receivePacket` needs them to find the slot a client means.
    if (medium != Medium::Video) return offered({description, streamsOf(slots, sdp)});
    participant.gridStreams = streamsOf(gridOf(participant), sdp);
    offered({description, streamsOf(stageOf(participant), sdp), participant.gridStreams});
  });
}

void MediaServer::answer(const std::string& userId, Medium medium, std::string offer, bool restart,
                         Peer::Described answered) {
  auto& peer = participants_.at(userId).peers[{medium, Direction::Up}];
  // A first offer finds a null entry. A restart with another fingerprint comes from a new
  // connection of the client, so it gets a new peer as well.
  if (!peer || !restart || !peer->isContinuedBy(offer)) {
    peer = Peer::open(loop_, engine_.get(), medium, upStreamEvents(userId, medium));
  }
  peer->answer(std::move(offer), std::move(answered));
}

Peer* MediaServer::peer(const std::string& userId, Medium medium, Direction direction) {
  const auto& peers = participants_.at(userId).peers;
  const auto found = peers.find({medium, direction});
  return found != peers.end() ? found->second.get() : nullptr;
}

void MediaServer::openChannel(const std::string& userId, SendPacket send) {
  auto& participant = participants_.at(userId);
  participant.send = std::move(send);
  // Slots may have been assigned before the channel opened, when `refresh` had no way to tell this
  // user.
  participant.send(slotMapPacket(stageOf(participant)));
}

void MediaServer::receivePacket(const std::string& userId, const std::string& packet) {
  auto& participant = participants_.at(userId);
  auto subscription = readGridSubscription(packet);
  if (!subscription) return;
  const auto grid = gridOf(participant);
  const auto& ssrcs = participant.gridStreams.ssrcs;
  // An SSRC that the subscription lacks yields an empty user, which frees its slot. With grid
  // SSRCs 11 and 12 and only 12 given to Ann, slot 0 is freed and slot 1 carries her. Before the
  // first video offer is described there are no SSRCs, and nothing changes.
  for (std::size_t i = 0; i < ssrcs.size(); ++i) carry(grid[i], subscription->usersBySsrc[ssrcs[i]], Medium::Video);
  if (participant.send) participant.send(showVideoPacket(subscription->page));
}

void MediaServer::reportSpeaking(const std::string& userId) {
  const auto now = lastHeard_[userId] = Clock::now();
  // If Ann is heard at 0 ms and Bob at 500 ms, both are reported. When Bob is heard again at 900
  // ms, Ann's 900 ms exceed the span and she drops out.
  std::erase_if(lastHeard_, [&](const auto& heard) { return now - heard.second > kSpeakingSpan; });
  std::vector<std::string> speaking;
  for (const auto& [id, time] : lastHeard_) speaking.push_back(id);
  for (const auto& [id, participant] : participants_) {
    if (participant.send) participant.send(speakersPacket(speaking));
  }
}

void MediaServer::addSlots(Participant& participant, Medium medium, const std::string& name, int count) const {
  auto& slots = participant.slots[medium];
  for (int i = 0; i < count; ++i) slots.emplace_back(engine_.get(), medium, name + "-" + std::to_string(i));
}

std::span<Slot> MediaServer::stageOf(Participant& participant) const {
  return std::span(participant.slots[Medium::Video]).first(slots_.stage);
}

std::span<Slot> MediaServer::gridOf(Participant& participant) const {
  return std::span(participant.slots[Medium::Video]).last(slots_.grid);
}

void MediaServer::carry(Slot& slot, const std::string& userId, Medium medium) {
  const auto sender = participants_.find(userId);
  // For a user who is not admitted the slot keeps the name but carries nothing. Audio and video
  // slots pick up the feed at a later `refresh`.
  slot.carry(userId, sender != participants_.end() ? sender->second.feeds[medium] : nullptr);
}

void MediaServer::assign(std::span<Slot> slots, const std::string& receiverId, Medium medium) {
  auto wanted = speakers_;
  // Removed before the list is cut to size, so the receiver neither gets their own media back nor
  // uses up a place.
  std::erase(wanted, receiverId);
  wanted.resize(std::min(wanted.size(), slots.size()));
  // Whoever has a slot keeps it.
  for (auto& slot : slots) carry(slot, std::erase(wanted, slot.userId()) > 0 ? slot.userId() : "", medium);
  // Say the slots carry Ann and Bob, and the speakers are now Cid and Ann. Ann stays, Bob's slot
  // is freed, and Cid, the only one left in `wanted`, takes it. The list was cut to the number of
  // slots, so a free one is found for each who remains.
  for (const auto& userId : wanted) carry(*std::ranges::find(slots, "", &Slot::userId), userId, medium);
}

void MediaServer::refresh() {
  for (auto& [id, participant] : participants_) {
    assign(participant.slots[Medium::Audio], id, Medium::Audio);
    assign(stageOf(participant), id, Medium::Video);
    // The client chose these users itself, so they stay. Carrying them again only picks up a feed
    // that has appeared, changed or gone.
    for (auto& slot : gridOf(participant)) carry(slot, slot.userId(), Medium::Video);
    if (participant.send) participant.send(slotMapPacket(stageOf(participant)));
  }
}

Peer::Events MediaServer::upStreamEvents(const std::string& userId, Medium medium) {
  if (medium == Medium::Data) {
    const auto opened = [this, userId](const std::shared_ptr<platform::DataChannel>& channel) {
      // Only the channel with this label is used for sending, though messages from any channel
      // reach `receivePacket`.
      if (channel->label() == "receiveChannel")
        openChannel(userId, [channel](const auto& packet) { channel->send(packet); });
    };
    return {.channelOpened = opened, .message = std::bind_front(&MediaServer::receivePacket, this, userId)};
  }
  // The slot map that announced this user may have overtaken the event of the arrival, so it is sent again.
  return {
      .connected = [this] { refresh(); },
      .track = [this, userId, medium](platform::Track& track) { participants_.at(userId).feeds[medium]->take(track); }};
}

}  // namespace halvane::standin
