/*
 * Declares the platform's data channel on top of one from the WebRTC package. An owner creates it
 * in a shared_ptr, sets its handlers and then calls listen, after which state changes and messages
 * reach the handlers as tasks on the stack.
 */
#pragma once

#include <atomic>
#include <memory>

#include <api/data_channel_interface.h>

#include "platform/media/peer_connection.h"
#include "webrtc/stack.h"

namespace halvane::binding {

class DataChannel final : public platform::DataChannel,
                          public std::enable_shared_from_this<DataChannel>,
                          private webrtc::DataChannelObserver {
 public:
  // Does not register as observer: weak_from_this, which the events need, is still empty during
  // construction.
  DataChannel(std::shared_ptr<Stack> stack, rtc::scoped_refptr<webrtc::DataChannelInterface> native);
  // Unregisters, since the package holds a plain pointer to this observer.
  ~DataChannel() override;

  /// Starts the events, with the messages that have come already. To be called on the signaling thread.
  void listen() { native_->RegisterObserver(this); }

  std::string label() const override { return label_; }
  DataChannelState state() const override { return state_; }
  void setEvents(platform::DataChannelEvents events) override;
  bool send(std::string_view bytes) override;
  void close() override;

 private:
  void OnStateChange() override;
  void OnMessage(const webrtc::DataBuffer& buffer) override;

  template <class Value>
  void raise(std::function<void(Value)> platform::DataChannelEvents::* event, Value value);

  const std::shared_ptr<Stack> stack_;
  const rtc::scoped_refptr<webrtc::DataChannelInterface> native_;
  const std::string label_;
  // Kept here so that state() can answer without asking the package.
  std::atomic<DataChannelState> state_;
  // Null until setEvents is called. Atomic, so the handlers can be replaced while a task loads
  // them.
  std::atomic<std::shared_ptr<const platform::DataChannelEvents>> events_;
};

}  // namespace halvane::binding
