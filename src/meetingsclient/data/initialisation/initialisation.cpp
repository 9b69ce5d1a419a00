/*
 * Opens a session: it validates the credentials, spreads the answer over the session's state,
 * media, token cache and messaging channel, then connects and loads the first participants.
 * getClientTokenAfterValidation runs these steps in a fixed order, since later ones read what
 * earlier ones stored. A failed validation or connection ends the initialisation, whereas a
 * failure to load the participants is logged. refreshToken and applyRefreshedPermissions run
 * later, when the token cache calls them, and share the ACL value of the last refresh.
 */
#include "meetingsclient/data/initialisation/initialisation.h"

#include <halvane/host_services.h>

#include "auth/client_access_token.h"
#include "logging/client_log.h"
#include "meetingsclient/data/events/participants.h"
#include "meetingsclient/data/initialisation/base_url.h"
#include "meetingsclient/domain/users.h"

namespace halvane {
namespace {

UserRoles::UserRoleDetails labelsOf(const std::optional<UserRoleDetailsResponse>& role) {
  const auto labels = role.value_or(UserRoleDetailsResponse());
  return {labels.resourceKey, labels.name, labels.collectiveName};
}

// Missing roles stay missing as a whole, but a single absent role among them becomes a set of
// default labels.
std::optional<UserRoles> labelsOf(const std::optional<UserRolesResponse>& roles) {
  if (!roles) return std::nullopt;
  return UserRoles{labelsOf(roles->callPrimaryAdmin), labelsOf(roles->callSecondaryAdmin),
                   labelsOf(roles->callParticipant)};
}

/// The initialisation reports a failed step by the whole text of its error.
[[noreturn]] void failWith(const ClientError& error) {
  throw OndriMeetingsClientException(error.toString(), error.cause);
}

/// `operation` for the token cache, which outlives the session and may call from anywhere. It runs as a task of the
/// session, and fails once that has ended.
template <class T, class... Args>
auto inSession(Session& session, Initialisation& self, Task<T> (Initialisation::*operation)(Args...)) {
  return [owner = session.owner, &session, &self, operation](Args... args) -> Task<T> {
    // The references to the session and to this object are used only after the owner is locked.
    // The lock stays in the coroutine's frame, so the owner lives until the operation has
    // finished.
    const auto alive = owner.lock();
    if (!alive) throw ScopeEnded();
    co_return co_await session.scope.run((self.*operation)(std::move(args)...));
  };
}

// Shares ownership of the state and the API, so a batch can be sent without reaching through the
// session object.
Task<Result<>> uploadLog(std::shared_ptr<SessionState> state, std::shared_ptr<MeetingsAPIDataSource> api,
                         JsonObject batch) {
  // Without a network the batch is answered with a failure and no request is made.
  if (!state->isNetworkAvailable.get()) {
    co_return Result<>::failure(std::make_exception_ptr(OndriMeetingsClientException("No network available!")));
  }
  const auto response =
      co_await api->sendClientLogs(required(state->conferenceId.get(), "Conference id"), std::move(batch));
  co_return toOndriMeetingsClientResultInternal(response).copy(Unit());
}

}  // namespace

Task<std::string> Initialisation::getClientTokenAfterValidation(SessionCredentials credentials,
                                                                OndriMeetingsRemoteConfigs remote,
                                                                std::optional<OndriTolmConfiguration> hostSession,
                                                                Job predecessor) {
  // The earlier job has to finish before the store is cleared, or its last writes could end up
  // among the rows of the new session.
  co_await predecessor.join();
  // A host that was killed has left its rows behind, and they would come back as members.
  auto cleared = session_.store.clearAll();
  const auto answer = co_await validate(credentials);
  // The clearing overlaps with the validation, but must be complete before getParticipantDetails
  // stores the new roster.
  co_await std::move(cleared);

  // Comes first because the steps after it ask the session for the own user's id and the settings.
  storeConfiguration(answer);
  prepareMedia(answer);
  fillTokenCache(answer, credentials.callKey);
  // Must precede the participant list, the IP details and the log upload, which all read the id
  // from here.
  session_.state.conferenceId.set(answer.confId);
  session_.state.ipVersion = remote.ipVersion;
  prepareChannel(answer, remote, std::move(hostSession));
  if (answer.sessionId) startEventLog(*answer.sessionId);

  if (const auto failure = co_await failureOf(session_.channel->connect())) failWith(ClientError::of(failure));
  // The meeting can open without its first roster, so this failure does not reach the caller.
  if (const auto failure = co_await failureOf(getParticipantDetails()))
    Log::e("The participants were not loaded", failure);
  // Sent only for a start with a known IP version; the response is not examined.
  if (remote.meetingAction == OndriMeetingsRemoteConfigs::Action::START && remote.ipVersion) {
    co_await session_.api->ipDetails(session_.conferenceId(), *remote.ipVersion);
  }
  co_return session_.conferenceId();
}

Task<ClientTokenResponse> Initialisation::validate(SessionCredentials credentials) {
  addOndriLog(Category::VALIDATE, Phase::INITIATED);
  const auto result = toOndriMeetingsClientResultInternal(co_await session_.api->getClientTokenAfterValidation(
      credentials.ondriUserId, credentials.callKey, credentials.clientOtp, credentials.authorization));
  // The failure is logged under the same category before it is thrown, so that the INITIATED entry
  // above gets its counterpart.
  if (result.error()) {
    addFailedOndriLog(Category::VALIDATE, result.error());
    failWith(*result.error());
  }
  addOndriLog(Category::VALIDATE, Phase::COMPLETED);
  co_return required(result.data(), "The validation's answer");
}

// The offset is the server's time minus the local one: 5000 against a local 2000 gives 3000. A
// negative server time counts as 0, and without a time no offset is set.
void Initialisation::storeConfiguration(const ClientTokenResponse& answer) {
  const auto user = required(answer.user, "User");
  const auto configuration = std::make_shared<SessionConfiguration>(Configuration::Values{
      .userId = required(user.userId, "User id"),
      .username = user.displayName,
      .cACL = answer.conferenceACL,
      .uACLName = user.aclName,
      .uACLValue = user.aclValue,
      .userSkipWaitingRoom = user.skipWaitingRoom,
      .recordingEnabled = answer.recordingEnabled,
  });
  // The bounds keep a wild time from overflowing the sums that it goes into.
  if (answer.time)
    configuration->setServerTimeOffset(std::clamp<std::int64_t>(*answer.time, 0, INT64_MAX / 2) - nowMillis());
  configuration->setGlobalSettings(answer.globalSettings);
  configuration->setUiPreference(answer.uiPreference);
  setUserRoles(labelsOf(answer.userRoles));

  // Published once it is completely filled, so an observer of the state does not see a
  // configuration without its settings.
  session_.state.configuration.set(configuration);
  session_.state.maxActiveSpeakerCount.set(answer.maxActiveSpeakerCount);
  const auto settings = session_.globalSettings();
  // The grid needs both settings; if either is off, the meeting opens with the stage.
  session_.state.meetingLayout.set(
      settings.isDefaultGridEnabled && settings.isGridSubscriberEnabled ? MeetingLayout::GRID : MeetingLayout::STAGE);
}

void Initialisation::prepareMedia(const ClientTokenResponse& answer) {
  // Both names are references, so the lambdas that capture them refer to the session's own
  // objects, not to locals that vanish when this method returns.
  auto& state = session_.state;
  auto& media = *session_.media;
  const auto layout = session_.weakly([&] { return state.meetingLayout.get(); });
  media.meetingLayoutProvider = layout;
  media.videoRestrictedProvider =
      session_.weakly([this] { return session_.holds(&Configuration::conferenceVideoRestricted); });
  media.connectionEstablishedCallback = session_.weakly([&] { state.isMeetingConnectionEstablished.set(true); });

  if (answer.clientStats) {
    session_.peerConnectionStats = std::make_shared<PeerConnectionStats>(
        session_.scope,
        PeerConnectionStats::Settings{
            .callId = required(answer.confId, "Conference id"),
            .userId = session_.ownUserId(),
            .statsInterval = Duration(required(answer.clientStats->statsInterval, "Statistics interval")),
            .statsMaxSize = required(answer.clientStats->statsMaxSize, "Statistics size"),
            .layoutProvider = layout,
            .audioStreamDetailsProvider =
                session_.weakly([&] { return media.audioStreamSsrcMap.value_or(StreamSsrcMap()); }),
            .videoStreamDetailsProvider = session_.weakly([&] {
              // The layout is read at each call, so after a switch the next report uses the other
              // map.
              const bool isGrid = state.meetingLayout.get() == MeetingLayout::GRID;
              return (isGrid ? media.gridStreamSsrcMap : media.videoStreamSsrcMap).value_or(StreamSsrcMap());
            }),
            .stageDetailsProvider = session_.weakly([&] { return state.gridStreamUserIds; }),
            .gridDetailsProvider = session_.weakly([&] { return state.subscribedStreamIds; }),
            .serverClock = session_.weakly([&] { return state.serverTimeInMillis(); }),
        });
    session_.peerConnectionStats->statsSink = session_.weakly([this](JsonObject report) {
      // The channel is created later, in prepareChannel; a report that comes before that is
      // dropped.
      if (session_.channel) session_.channel->sendStatistics(std::move(report));
    });
  }
  // Called last, when the providers and the statistics object that the connections may use are in
  // place.
  media.createConnections(session_.peerConnectionStats,
                          session_.weakly([this] { return session_.isMessagingChannelConnected(); }));
}

void Initialisation::fillTokenCache(const ClientTokenResponse& answer, const std::string& callKey) {
  // The cache gets callbacks instead of the session itself. The first fetches a token and the
  // second applies the permissions that came with it.
  auth::ClientAccessTokenImpl::instance().set(
      {.userId = session_.ownUserId(),
       .accessToken = required(answer.clientAccessToken, "Client access token"),
       .callKey = callKey,
       .grantType = "refresh_token"},
      {.refreshTokenAPI = inSession(session_, *this, &Initialisation::refreshToken),
       .afterRefresh = inSession(session_, *this, &Initialisation::applyRefreshedPermissions)});
}

void Initialisation::prepareChannel(const ClientTokenResponse& answer, const OndriMeetingsRemoteConfigs& remote,
                                    std::optional<OndriTolmConfiguration> hostSession) {
  auto& state = session_.state;
  state.usePolling = remote.usePolling;
  state.tolmDomain = answer.tolmDomain;
  state.tolmSubDomain = answer.tolmSubDomain;
  // A custom domain replaces the messaging address from the answer, so the base URL then needs a
  // host with at least three labels.
  if (remote.isCustomDomain) {
    const auto [subDomain, domain] = messagingDomainOf(session_.address.baseUrl);
    state.tolmDomain = domain;
    state.tolmSubDomain = subDomain;
  }

  const ChannelSettings settings{.isCustomDomain = remote.isCustomDomain, .onMessage = onMessage_};
  // A session supplied by the host takes precedence, even when polling is asked for; otherwise
  // polling is chosen over the socket if it is set.
  if (hostSession) {
    session_.channel = makeHostChannel(session_, settings, std::move(*hostSession));
  } else {
    session_.channel =
        state.usePolling ? makePollingChannel(session_, settings) : makeSocketChannel(session_, settings);
  }
}

void Initialisation::startEventLog(const std::string& sessionId) {
  // The API's handler learns the session id before the logger starts, so that it is known by the
  // first upload.
  session_.api->handler().sessionId.set(sessionId);
  session_.eventLogger = OndriLogger::start({
      .sessionId = sessionId,
      .client = getPlatform()->osCode(),
      .serverClock = [state = session_.sharedState] { return state->serverTimeInMillis(); },
      .uploader = std::bind_front(uploadLog, session_.sharedState, session_.api),
  });
  installOndriLogger(session_.eventLogger);
}

Task<> Initialisation::getParticipantDetails() {
  // A failed request or an absent answer throws, which the caller logs before it goes on.
  const auto answer = required(dataOrThrow(co_await session_.api->getParticipantsDetails(session_.conferenceId())),
                               "The participant list");
  const auto list = parseStrict(answer.participantList.value_or(JsonArrayText()).text);
  co_await storeParticipants(&session_, readParticipants(list.as_array()));
}

Task<Result<auth::ClientAccessTokenResponse>> Initialisation::refreshToken(std::vector<std::string> arguments) {
  const auto result = toOndriMeetingsClientResultInternal(co_await session_.api->updateClientToken(arguments));
  // Overwritten by every refresh, also by a failed one, so that permissions from an earlier
  // refresh are not applied again. The cache's response has no place for them, which is why they
  // are kept here.
  refreshedUserAcl_ = result.data() ? result.data()->userAcl : std::nullopt;
  co_return result.map([](const auto& answer) {
    return auth::ClientAccessTokenResponse{.clientAccessToken = answer.clientAccessToken};
  });
}

Task<> Initialisation::applyRefreshedPermissions() {
  // A refresh brings just the ACL value, so no ACL name is passed.
  co_await localMedia_.updateOwnPermissions(std::nullopt, refreshedUserAcl_);
}

}  // namespace halvane
