#pragma once

#include <memory>
#include <thread>
#include <utility>

#include <api/scoped_refptr.h>
#include <rtc_base/thread.h>

namespace rtc {
class NetworkManager;
}

namespace cricket {
class SrtpSession;
}

namespace webrtc {
class AudioDeviceModule;
class PeerConnectionFactoryInterface;
}  // namespace webrtc

namespace halvane::binding {

/// A deleter for an object that joins threads, on one of which its last owner may go.
struct DeleteOnNewThread {
  void operator()(auto* object) const {
    std::thread([object] { delete object; }).detach();
  }
};

/// The threads and the factory of one engine. Connections, channels and tracks hold the stack, and live on its
/// signaling thread: they are made there, raise their events there and are destroyed there.
class Stack {
 public:
  /// Throws std::runtime_error when the factory cannot be made.
  static std::shared_ptr<Stack> create(rtc::scoped_refptr<webrtc::AudioDeviceModule> speaker);

  webrtc::PeerConnectionFactoryInterface& factory() const { return *factory_; }
  rtc::NetworkManager& networks(bool loopbackOnly) const { return loopbackOnly ? *loopback_ : *otherNetworks_; }
  rtc::SocketServer& sockets() const { return *network_->socketserver(); }

  /// Runs `task` on the signaling thread, after those posted before it and never inside the caller.
  void post(absl::AnyInvocable<void() &&> task) const { signaling_->PostTask(std::move(task)); }

  /// Runs `task` on the signaling thread and waits for its result.
  auto call(auto task) const { return signaling_->BlockingCall(std::move(task)); }

 private:
  friend DeleteOnNewThread;

  explicit Stack(rtc::scoped_refptr<webrtc::AudioDeviceModule> speaker);
  ~Stack();

  const std::unique_ptr<rtc::Thread> network_;
  const std::unique_ptr<rtc::Thread> worker_;
  const std::unique_ptr<rtc::Thread> signaling_;
  std::unique_ptr<rtc::NetworkManager> loopback_;
  std::unique_ptr<rtc::NetworkManager> otherNetworks_;
  /// Keeps the SRTP library started. It lives on the network thread.
  std::unique_ptr<cricket::SrtpSession> idleSrtp_;
  rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> factory_;
};

/// Makes an object of the engine, passing it the stack first. Dropping it never waits, and never destroys it inside a
/// callback: the destruction is a task of its own on the signaling thread.
template <class T>
std::shared_ptr<T> makeConfined(const std::shared_ptr<Stack>& stack, auto&&... arguments) {
  return {new T(stack, std::forward<decltype(arguments)>(arguments)...), [stack = stack](T* object) mutable {
            // The deleter lives as long as any weak pointer, and must not keep the stack for that long.
            std::exchange(stack, nullptr)->post([object] { delete object; });
          }};
}

}  // namespace halvane::binding
