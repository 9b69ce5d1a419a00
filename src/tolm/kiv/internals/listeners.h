#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "runtime/channel.h"
#include "tolm/kiv/kiv_socket.h"

namespace halvane::kiv {

/// Everyone who is told of a socket's messages.
class Listeners {
 public:
  /// From any thread. Readers may outlive this object.
  Stream<KivBatch> messages() const;

  /// Offers each message to the listener for its type, and then waits until every reader has taken the batch.
  /// A listener's failure passes to the caller, and the rest is left undone.
  Task<> publishMessages(KivBatch batch);

  std::shared_ptr<KivSocket::MessageListener> messageListener;
  std::shared_ptr<KivSocket::ChatMessageListener> chatMessageListener;

 private:
  /// One channel for each reader, closed when the reader goes.
  struct Readers {
    void add(Channel<KivBatch> channel);
    std::vector<Channel<KivBatch>> current();

    std::mutex mutex;
    std::vector<Channel<KivBatch>> channels;
  };

  std::shared_ptr<Readers> readers_ = std::make_shared<Readers>();
};

}  // namespace halvane::kiv
