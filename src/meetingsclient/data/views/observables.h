/*
 * Gives read access to the session state through one template, with the state member as its
 * argument, so a new value needs no new method here. It refers to the session's state, which must
 * outlive it.
 */
#pragma once

#include "meetingsclient/data/session.h"

namespace halvane {

/// Hands out the session state's values, and dismisses its notices. From any thread.
class Observables {
 public:
  explicit Observables(Session& session) : state_(session.state) {}

  template <auto Member>
  auto get() const {
    return (state_.*Member).stream();
  }

  // Puts the member back to its empty value, which its streams then see.
  template <auto Member>
  Result<> dismiss() const {
    (state_.*Member).set({});
    return Result<>::success();
  }

  Stream<bool> getEnableAudioRestrictedAllStatus() const { return flagOf(state_.enableAudioRestrictedAll); }
  Stream<bool> getEnableAudioRestrictedStatus() const { return flagOf(state_.enableAudioRestricted); }

  Result<std::shared_ptr<Configuration>> getOndriMeetingsConfigurations() const {
    const std::shared_ptr<Configuration> configuration = state_.configuration.get();
    // A null configuration is still a success, only one without data.
    return Result<std::shared_ptr<Configuration>>::success(configuration ? std::optional(configuration) : std::nullopt);
  }

 private:
  static Stream<bool> flagOf(const Value<AudioRestriction>& restriction) {
    return restriction.stream().map(&AudioRestriction::isRestricted);
  }

  SessionState& state_;
};

}  // namespace halvane
