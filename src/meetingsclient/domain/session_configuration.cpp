/*
 * Keeps a session's configuration in two parts: the values it was built with, and a `Live` block
 * for what changes while the session runs. `SessionConfiguration` writes to `Live`, and the const
 * methods of its base read from it or expose it as observables. The restriction checks store
 * nothing: each decodes the latest conference ACL when it is called, so an update shows in the
 * next answer.
 */
#include "meetingsclient/domain/session_configuration.h"

#include <atomic>

#include <halvane/record.h>

#include "runtime/clock.h"
#include "runtime/host_observable.h"
#include "runtime/shared_stream.h"
#include "runtime/value.h"
#include "support/slot.h"

namespace halvane {

struct OndriMeetingsConfigurations::Live {
  // The conference ACL is emitted during construction, so that a latest value exists before anyone
  // can ask. `currentConferenceACL` relies on this.
  explicit Live(const Values& values)
      : userACLName(values.uACLName), userACLValue(values.uACLValue), userSkipWaitingRoom(values.userSkipWaitingRoom) {
    conferenceACL.emit(values.cACL);
  }

  SharedStream<AclValue> conferenceACL{Replay::LATEST};
  Value<std::optional<std::string>> userACLName;
  Value<AclValue> userACLValue;
  std::atomic<bool> userSkipWaitingRoom;
  std::atomic<std::int64_t> serverTimeOffset = 0;
  Slot<std::optional<GlobalSettings>> globalSettings;
  Slot<std::optional<UIPreference>> uiPreference;
};

using Configurations = OndriMeetingsConfigurations;

// `Live` is built from the member `values_`, because the parameter has already been moved from by
// then.
Configurations::OndriMeetingsConfigurations(Values values)
    : values_(std::move(values)), live_(std::make_unique<Live>(values_)) {}

// The copy builds a `Live` of its own, so later updates to one object do not reach the other. Its
// server time offset starts again at 0.
Configurations::OndriMeetingsConfigurations(const Configurations& other) : Configurations(other.values()) {}

// Defined here because `std::unique_ptr<Live>` needs the complete type to destroy it.
OndriMeetingsConfigurations::~OndriMeetingsConfigurations() = default;

// Only the waiting room flag is read back from `Live`. The ACL fields are the ones given at
// construction, whatever has been emitted since.
Configurations::Values Configurations::values() const {
  auto values = values_;
  values.userSkipWaitingRoom = userSkipWaitingRoom();
  return values;
}

std::string Configurations::toString() const { return halvane::toString(values()); }

bool Configurations::userSkipWaitingRoom() const { return live_->userSkipWaitingRoom; }

void Configurations::setUserSkipWaitingRoom(bool skip) { live_->userSkipWaitingRoom = skip; }

std::optional<GlobalSettings> Configurations::globalSettings() const { return live_->globalSettings.get(); }

std::optional<UIPreference> Configurations::uiPreference() const { return live_->uiPreference.get(); }

Observable<AclValue> Configurations::conferenceACL() const { return observableOf(live_->conferenceACL.stream()); }

Observable<std::optional<std::string>> Configurations::userACLName() const {
  return observableOf(live_->userACLName.stream());
}

Observable<AclValue> Configurations::userACLValue() const { return observableOf(live_->userACLValue.stream()); }

std::int64_t Configurations::localTimeInMillis() const { return nowMillis(); }

// With an offset of 1500, a local time of 10000 gives 11500. Until an offset is set it is 0, and
// this equals the local time.
std::int64_t Configurations::serverTimeInMillis() const { return nowMillis() + live_->serverTimeOffset; }

bool Configurations::conferenceWaitingRoomEnabled() const {
  return ConferenceACL::isEnableWaitingRoom(currentConferenceACL());
}

bool Configurations::conferenceDisableAudioAllRestricted() const {
  return ConferenceACL::isMuteAllParticipants(currentConferenceACL());
}

bool Configurations::conferenceEnableAudioRestricted() const {
  return ConferenceACL::isRestrictUnMuteAudio(currentConferenceACL());
}

bool Configurations::conferenceEnableVideoRestricted() const {
  // An exclusion from the conference ACL lifts this restriction, while the one on audio above
  // holds regardless of it.
  return ConferenceACL::isRestrictUnMuteVideo(currentConferenceACL()) && !isExcludeConferenceACL();
}

bool Configurations::conferenceScreenShareRestricted() const {
  // Either the exclusion or the override is enough to lift the restriction.
  // `conferenceScreenShareBlocked` does not look at the override.
  return ConferenceACL::isRestrictScreenShare(currentConferenceACL()) && !isExcludeConferenceACL() &&
         !isOverrideRestrictScreenShare();
}

bool Configurations::conferenceAssignSecondaryAdminRestricted() const {
  return ConferenceACL::isRestrictAssignCoHost(currentConferenceACL());
}

bool Configurations::conferenceScreenShareBlocked() const {
  return ConferenceACL::isDisallowScreenShare(currentConferenceACL()) && !isExcludeConferenceACL();
}

bool Configurations::conferenceVideoRestricted() const {
  return ConferenceACL::isRestrictVideo(currentConferenceACL());
}

AclValue Configurations::currentUserACL() const { return live_->userACLValue.get(); }

// Dereferenced without a check, since the constructor of `Live` has already emitted a value.
AclValue Configurations::currentConferenceACL() const { return *live_->conferenceACL.latest(); }

void SessionConfiguration::updateConferenceACL(AclValue acl) { live_->conferenceACL.emit(acl); }

void SessionConfiguration::updateUserACLName(std::optional<std::string> name) {
  live_->userACLName.set(std::move(name));
}

void SessionConfiguration::updateUserACLValue(AclValue acl) { live_->userACLValue.set(acl); }

void SessionConfiguration::setServerTimeOffset(std::int64_t millis) { live_->serverTimeOffset = millis; }

void SessionConfiguration::setGlobalSettings(std::optional<GlobalSettings> settings) {
  live_->globalSettings.set(settings);
}

void SessionConfiguration::setUiPreference(std::optional<UIPreference> preference) {
  live_->uiPreference.set(preference);
}

}  // namespace halvane
