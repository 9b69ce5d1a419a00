#pragma once

#include <functional>
#include <map>
#include <memory>
#include <utility>

#include <api/peer_connection_interface.h>

#include "platform/media/completion.h"
#include "webrtc/conversions.h"
#include "webrtc/stack.h"

namespace halvane::binding {

/// The completions that the package still owes one connection. It answers some late and some never once the connection
/// is closed, so each is ended here. To be used on the signaling thread.
class PendingCompletions {
 public:
  explicit PendingCompletions(const Stack& stack) : stack_(stack) {}

  /// Returns what ends `done`, as a task of its own. It does nothing after `failAll`.
  template <class Result>
  std::function<void(Result)> add(std::function<void(Result)> done) {
    auto finish = [this, id = nextId_, done = std::move(done), weak = std::weak_ptr(failures_)](Result result) {
      const auto failures = weak.lock();
      if (!failures || !failures->contains(id)) return;
      if (done) stack_.post([done, result = std::move(result)]() mutable { done(std::move(result)); });
      failures->erase(id);
    };
    failures_->emplace(nextId_++, finish);
    return finish;
  }

  void failAll(const platform::MediaError& error) {
    for (const auto& [id, fail] : Failures(*failures_)) fail(error);
  }

 private:
  using Failures = std::map<int, std::function<void(platform::MediaError)>>;

  const Stack& stack_;
  const std::shared_ptr<Failures> failures_ = std::make_shared<Failures>();
  int nextId_ = 0;
};

// The package's observers, each ending one completion.

class DescriptionCreated : public webrtc::CreateSessionDescriptionObserver {
 public:
  explicit DescriptionCreated(platform::CompletionWith<SessionDescription> done) : done_(std::move(done)) {}

  void OnSuccess(webrtc::SessionDescriptionInterface* description) override {
    done_(fromNative(*std::unique_ptr<webrtc::SessionDescriptionInterface>(description)));
  }
  void OnFailure(webrtc::RTCError error) override { done_(platform::MediaError{error.message()}); }

 private:
  const platform::CompletionWith<SessionDescription> done_;
};

class LocalDescriptionSet : public webrtc::SetLocalDescriptionObserverInterface {
 public:
  explicit LocalDescriptionSet(platform::Completion done) : done_(std::move(done)) {}

  void OnSetLocalDescriptionComplete(webrtc::RTCError error) override { done_(fromNative(error)); }

 private:
  const platform::Completion done_;
};

class RemoteDescriptionSet : public webrtc::SetRemoteDescriptionObserverInterface {
 public:
  explicit RemoteDescriptionSet(platform::Completion done) : done_(std::move(done)) {}

  void OnSetRemoteDescriptionComplete(webrtc::RTCError error) override { done_(fromNative(error)); }

 private:
  const platform::Completion done_;
};

class StatsCollected : public webrtc::RTCStatsCollectorCallback {
 public:
  explicit StatsCollected(platform::CompletionWith<RtcStatsReport> done) : done_(std::move(done)) {}

  void OnStatsDelivered(const rtc::scoped_refptr<const webrtc::RTCStatsReport>& report) override {
    done_(fromNative(*report));
  }

 private:
  const platform::CompletionWith<RtcStatsReport> done_;
};

}  // namespace halvane::binding
