/*
 * Joins a data channel of the WebRTC package to the platform's interface. The package's callbacks
 * are turned into tasks on the stack, and these look up the handlers when they run. Sending goes
 * straight to the package, whereas closing is posted.
 */
#include "webrtc/data_channel.h"

#include "webrtc/conversions.h"

namespace halvane::binding {

DataChannel::DataChannel(std::shared_ptr<Stack> stack, rtc::scoped_refptr<webrtc::DataChannelInterface> native)
    : stack_(std::move(stack)),
      native_(std::move(native)),
      label_(native_->label()),
      state_(fromNative(native_->state())) {}

DataChannel::~DataChannel() { native_->UnregisterObserver(); }

// Replaces the handlers as one object, so a task that is running keeps the set it loaded.
void DataChannel::setEvents(platform::DataChannelEvents events) {
  events_ = std::make_shared<const platform::DataChannelEvents>(std::move(events));
}

bool DataChannel::send(std::string_view bytes) {
  // Text goes out marked as binary too.
  return native_->Send({rtc::CopyOnWriteBuffer(bytes.data(), bytes.size()), /*binary=*/true});
}

void DataChannel::close() {
  // Holding `self` keeps the channel alive until the task has run.
  stack_->post([self = shared_from_this()] { self->native_->Close(); });
}

void DataChannel::OnStateChange() {
  state_ = fromNative(native_->state());
  raise(&platform::DataChannelEvents::onStateChange, state());
}

void DataChannel::OnMessage(const webrtc::DataBuffer& buffer) {
  // Copied, because the task outlives this call.
  raise(&platform::DataChannelEvents::onMessage, std::string(buffer.data.cdata<char>(), buffer.size()));
}

template <class Value>
void DataChannel::raise(std::function<void(Value)> platform::DataChannelEvents::* event, Value value) {
  // The weak pointer lets a channel be destroyed while its events wait; they are then dropped, as
  // are events without a handler.
  stack_->post([weak = weak_from_this(), event, value = std::move(value)]() mutable {
    const auto self = weak.lock();
    const auto events = self ? self->events_.load() : nullptr;
    if (events && *events.*event) (*events.*event)(std::move(value));
  });
}

}  // namespace halvane::binding
