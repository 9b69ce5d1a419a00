#pragma once

#include "meetingsclient/data/session.h"

namespace halvane {

/// The commands of moderators and members. The server confirms each to everyone by a push event, so they change little
/// here themselves.
class Commands {
 public:
  explicit Commands(Session& session) : session_(session) {}

  /// An absent `restrict` keeps the meeting's restriction as it is.
  Task<> disableAudioAllOrAskEnableAudioAll(bool disable, std::optional<bool> restrict);
  Task<> disableAudioOrAskEnableAudio(bool disable, std::string userId, std::optional<bool> restrict);
  Task<> restrictOrUnRestrictEnableAudio(bool restrict);

  Task<> assignPrimaryAdmin(std::string userId);
  Task<> assignSecondaryAdmin(std::string userId);
  Task<> removeSecondaryAdmin(std::string userId);

  Task<> bringToSpotlight(std::vector<std::string> userIds);
  Task<> removeFromSpotlight(std::string userId);
  Task<> configureOtherSpeakersVisibilityInSpotlight(bool showOtherSpeakers);
  Task<> disableSpotlight();

  Task<> approveJoinRequest(std::string userId);
  Task<> approveAllJoinRequest();
  Task<> rejectJoinRequest(std::string userId);
  Task<> rejectAllJoinRequest();

  Task<> requestToSpeak();
  Task<> cancelRequestToSpeak();
  Task<> approveSpeakRequest(std::string userId);
  Task<> rejectSpeakRequest(std::string userId);

  Task<> ringAll();
  Task<> cancelRingAll();
  Task<> ringUser(std::string userId);
  Task<> cancelRingUser(std::string userId);

 private:
  /// What a command's request and follow-up are told.
  struct Context {
    std::string conferenceId;
    ActionId actionId;
  };

  struct Command {
    /// The permission that it needs, and what a user without it is told.
    bool (Configuration::*gate)() const = nullptr;
    const char* refusal = nullptr;
    /// Its action in the event log, which the confirming push event completes.
    Category category = Category::UNDEFINED;
    Session::Text info;
    bool logsFailure = false;
    std::function<Call(Context)> request;
    /// Runs once the server has accepted.
    std::function<Task<>(Context)> followUp;
  };

  Task<> run(Command command);
  /// `send` is the REST call for a list of members, and `note` the store's write of its verdict.
  template <class Send, class Note>
  Task<> answerAllJoinRequests(const char* refusal, Send send, Note note);

  /// The members whom a command for everyone spares: the admins, and when muting also those in the spotlight, unless
  /// the deployment says otherwise.
  Task<std::vector<std::string>> getExcludedIds(bool forEnable);
  Mute muteOf(bool disable, std::optional<bool> restrict) const;
  void noteOwnRestriction(bool restrict);

  Session& session_;
  const MeetingsAPIDataSource& api_ = *session_.api;
  MeetingsLocalDataSource& store_ = session_.store;
};

/// How the event log says whether a mute forbids unmuting.
std::string restrictionInfo(bool isRestricted);

}  // namespace halvane
