/*
 * Wraps the package's RTP senders and receivers for the platform's interface. Each wrapper holds a
 * counted reference to its native object and a share of the stack whose threads serve it. Sender
 * calls go straight to the native object, while a receiver's parameters are read on the signaling
 * thread.
 */
#pragma once

#include <memory>
#include <utility>

#include <api/rtp_receiver_interface.h>
#include <api/rtp_sender_interface.h>

#include "platform/media/peer_connection.h"
#include "webrtc/conversions.h"
#include "webrtc/stack.h"
#include "webrtc/tracks.h"

namespace halvane::binding {

class RtpSender final : public platform::RtpSender {
 public:
  RtpSender(std::shared_ptr<Stack> stack, rtc::scoped_refptr<webrtc::RtpSenderInterface> native)
      : stack_(std::move(stack)), native_(std::move(native)) {}

  // A null track clears the sender. A track for which nativeTrack finds nothing returns false
  // instead, so it is not mistaken for a request to clear.
  bool setTrack(std::shared_ptr<platform::Track> track) override {
    const auto next = nativeTrack(*stack_, track.get());
    return (next || !track) && native_->SetTrack(next.get());
  }

  RtpParameters parameters() const override { return fromNative(native_->GetParameters()); }

  const rtc::scoped_refptr<webrtc::RtpSenderInterface>& native() const { return native_; }

 private:
  const std::shared_ptr<Stack> stack_;
  const rtc::scoped_refptr<webrtc::RtpSenderInterface> native_;
};

class RtpReceiver final : public platform::RtpReceiver {
 public:
  RtpReceiver(std::shared_ptr<Stack> stack, rtc::scoped_refptr<webrtc::RtpReceiverInterface> native,
              std::shared_ptr<platform::Track> track)
      : stack_(std::move(stack)), native_(std::move(native)), track_(std::move(track)) {}

  std::string id() const override { return native_->id(); }
  std::shared_ptr<platform::Track> track() const override { return track_; }

  RtpParameters parameters() const override {
    // From any other thread this would go straight to the worker, and race with the closing of the connection.
    return stack_->call([this] { return fromNative(native_->GetParameters()); });
  }

 private:
  const std::shared_ptr<Stack> stack_;
  const rtc::scoped_refptr<webrtc::RtpReceiverInterface> native_;
  // Handed in by the connection, which puts the same wrapper into the streams it reports.
  const std::shared_ptr<platform::Track> track_;
};

}  // namespace halvane::binding
