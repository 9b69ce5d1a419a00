/*
 * Delivers a batch in two rounds. First each message goes to the listener method that a table
 * names for its type, then the whole batch goes to the channel of each open reader. The reader
 * list is shared with the streams and guarded by its own mutex, while the listener pointers have
 * no lock here.
 */
#include "tolm/kiv/internals/listeners.h"

#include <cstdint>
#include <utility>

namespace halvane::kiv {
namespace {

using Chat = KivSocket::ChatMessageListener;
using General = KivSocket::MessageListener;

// Ties a message type to the listener method that handles it.
template <class Operation>
struct Route {
  std::int32_t type;
  Operation operation;
};

constexpr Route<void (Chat::*)(const KivMessage&)> kChatRoutes[] = {
    {10, &Chat::onChatType10},   {12, &Chat::onChatType12}, {13, &Chat::onChatType13},   {14, &Chat::onChatType14},
    {15, &Chat::onChatType15},   {16, &Chat::onChatType16}, {19, &Chat::onChatType19},   {20, &Chat::onChatType20},
    {21, &Chat::onChatType21},   {22, &Chat::onChatType22}, {104, &Chat::onChatType104}, {105, &Chat::onChatType105},
    {110, &Chat::onChatType110},
};

// Types 250 to 253 share a method, which can tell them apart by the message's type.
constexpr Route<Task<> (General::*)(KivMessage)> kGeneralRoutes[] = {
    {1, &General::onType1},           {2, &General::onType2},           {4, &General::onType4},
    {43, &General::onType43},         {102, &General::onType102},       {250, &General::onTypes250To253},
    {251, &General::onTypes250To253}, {252, &General::onTypes250To253}, {253, &General::onTypes250To253},
};

// Returns `otherwise` for a type that is not in the table; its default of null tells the caller
// that no route exists.
template <class Operation, std::size_t N>
Operation operationFor(std::int32_t type, const Route<Operation> (&routes)[N], Operation otherwise = nullptr) {
  for (const auto& route : routes) {
    if (route.type == type) return route.operation;
  }
  return otherwise;
}

// A reader may close its channel after current() has listed it, so a closed channel is no failure.
Task<> handOver(Channel<KivBatch> reader, KivBatch batch) {
  try {
    co_await reader.send(std::move(batch));
  } catch (const ChannelClosed&) {
    // The reader has just gone.
  }
}

}  // namespace

Stream<KivBatch> Listeners::messages() const {
  return Stream<KivBatch>([readers = readers_](const Waker& waker) -> Source<KivBatch> {
    // Without a buffer a send waits for the reader, so a slow one holds up the publisher instead
    // of piling up batches.
    const Channel<KivBatch> channel(kUnbuffered);
    // Happens when the stream is opened, not when messages() is called, so earlier batches are
    // missed.
    readers->add(channel);
    // The subscription lives in the source and closes the channel when the source is destroyed,
    // which lets current() drop it.
    return [source = channel.stream().open(waker), leave = Subscription([channel] { channel.close(); })] {
      return source();
    };
  });
}

Task<> Listeners::publishMessages(KivBatch batch) {
  for (const auto& message : batch) {
    // A chat type is dropped when no chat listener is set; it does not fall back to the general
    // one.
    if (const auto operation = operationFor(message.type, kChatRoutes)) {
      if (const auto chat = chatMessageListener) (*chat.*operation)(message);
    } else if (const auto general = messageListener) {
      // The local pointer keeps the listener alive across the wait, even if another one is set
      // meanwhile.
      co_await (*general.*operationFor(message.type, kGeneralRoutes, &General::onOtherType))(message);
    }
  }

  // Works on a copy of the list, so the mutex is not held while readers are awaited; one that
  // joins now gets the next batch.
  const auto readers = readers_->current();
  if (readers.empty()) co_return;
  // All but the last reader get a copy and the last gets the original, so three readers cost two
  // copies.
  for (std::size_t i = 0; i + 1 < readers.size(); ++i) co_await handOver(readers[i], batch);
  co_await handOver(readers.back(), std::move(batch));
}

void Listeners::Readers::add(Channel<KivBatch> channel) {
  std::lock_guard lock(mutex);
  channels.push_back(std::move(channel));
}

std::vector<Channel<KivBatch>> Listeners::Readers::current() {
  std::lock_guard lock(mutex);
  // Closed channels are removed here, on the next publication, rather than when their reader
  // leaves.
  std::erase_if(channels, [](const auto& channel) { return channel.isClosed(); });
  return channels;
}

}  // namespace halvane::kiv
