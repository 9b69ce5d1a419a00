#pragma once

#include <halvane/auth.h>
#include <halvane/client.h>

#include "meetingsclient/data/local_media/local_media.h"

namespace halvane {

/// Turns a new repository into a validated session with a connected messaging channel.
class Initialisation {
 public:
  Initialisation(Session& session, LocalMedia& localMedia, std::function<void(PushMessage)> onMessage)
      : session_(session), localMedia_(localMedia), onMessage_(std::move(onMessage)) {}

  /// Gives the conference id. It starts once `predecessor`, the end of the client's earlier session, is completed.
  /// What was set up before a failure stays until the session is disposed.
  Task<std::string> getClientTokenAfterValidation(SessionCredentials credentials, OndriMeetingsRemoteConfigs remote,
                                                  std::optional<OndriTolmConfiguration> hostSession, Job predecessor);

 private:
  Task<ClientTokenResponse> validate(SessionCredentials credentials);
  void storeConfiguration(const ClientTokenResponse& answer);
  void prepareMedia(const ClientTokenResponse& answer);
  void fillTokenCache(const ClientTokenResponse& answer, const std::string& callKey);
  void prepareChannel(const ClientTokenResponse& answer, const OndriMeetingsRemoteConfigs& remote,
                      std::optional<OndriTolmConfiguration> hostSession);
  void startEventLog(const std::string& sessionId);
  Task<> getParticipantDetails();

  Task<Result<auth::ClientAccessTokenResponse>> refreshToken(std::vector<std::string> arguments);
  Task<> applyRefreshedPermissions();

  Session& session_;
  LocalMedia& localMedia_;
  const std::function<void(PushMessage)> onMessage_;
  AclValue refreshedUserAcl_;
};

}  // namespace halvane
