/*
 * Assembles a session and the objects that work on it, and hands out those that the client may
 * use. create builds the repository, links the session back to it and begins to follow the
 * network's state; the constructor wires the collaborators. Incoming pushes go from Initialisation
 * to the dispatcher, which is given the event handlers, and these act on the one Session that all
 * of them share.
 */
#include "meetingsclient/data/repository.h"

#include "logging/client_log.h"
#include "meetingsclient/data/commands/commands.h"
#include "meetingsclient/data/dispatch/push_dispatcher.h"
#include "meetingsclient/data/initialisation/initialisation.h"
#include "meetingsclient/data/local_media/screen_share.h"
#include "meetingsclient/data/views/grid.h"
#include "meetingsclient/data/views/member_views.h"
#include "meetingsclient/data/views/observables.h"

namespace halvane {

/// Each uses only those above it.
struct OndriMeetingsRepository::Collaborators {
  // Members are constructed in the order of their declaration and destroyed in reverse, so this
  // order is what makes the references between them valid. Moving a member above one that it takes
  // would hand it an object not yet constructed.
  Session& session;
  std::function<void()> releaseClient;

  Observables observables{session};
  MemberViews memberViews{session};
  Grid grid{session};
  Commands commands{session};
  Ringing ringing{session};
  MediaOrchestration orchestration{session};
  LocalMedia localMedia{session, orchestration};
  ScreenShare screenShare{session, orchestration};
  Retries retries{session};
  Lifecycle lifecycle{session, retries, releaseClient};

  NegotiationEvents negotiationEvents{session, orchestration, localMedia, retries, ringing};
  ConferenceEvents conferenceEvents{session, orchestration, localMedia, screenShare, retries, lifecycle};
  RosterEvents rosterEvents{session, localMedia, ringing, lifecycle};
  AudioEvents audioEvents{session, localMedia};
  RequestEvents requestEvents{session, orchestration};
  PushDispatcher dispatcher{session,
                            {negotiationEvents, conferenceEvents, rosterEvents, audioEvents, requestEvents, ringing}};

  // Stands after the dispatcher, which its callback uses. The callback holds this object's
  // address, so Collaborators must stay where it was constructed.
  Initialisation initialisation{session, localMedia,
                                [this](PushMessage push) { dispatcher.onTolmMessage(std::move(push)); }};
};

std::shared_ptr<OndriMeetingsRepository> OndriMeetingsRepository::create(SessionAddress address,
                                                                         ReleaseClient releaseClient) {
  auto repository = std::make_shared<OndriMeetingsRepository>(std::move(address), std::move(releaseClient));
  auto& session = repository->session_;
  // Cannot be done in the constructor, because the shared pointer exists only once make_shared has
  // returned.
  session.owner = repository;

  session.networkHandler.observeNetworkStatusChange();
  session.launch(session.networkHandler.networkStatusStream().forEach([&session](bool isAvailable) {
    session.state.isNetworkAvailable.set(isAvailable);
    ClientLog::d("OndriMeetingsNetworkHandler", "available={}", isAvailable);
  }));
  ClientLog::d("UserAgent", "{}", session.address.userAgent);
  return repository;
}

// session_ is declared before collaborators_, so it is ready when they take their reference to it
// and outlives them on destruction. The callback keeps its own copy of releaseClient and passes
// this repository to it.
OndriMeetingsRepository::OndriMeetingsRepository(SessionAddress address, ReleaseClient releaseClient)
    : session_(std::move(address)),
      collaborators_(new Collaborators{session_, [this, releaseClient] { releaseClient(*this); }}) {}

// Defined here because unique_ptr needs the complete Collaborators type to delete it, and the
// header only declares that type.
OndriMeetingsRepository::~OndriMeetingsRepository() = default;

// The order must match the Reachable tuple, while get finds its element by type. Retries, the
// dispatcher and the event handlers are left out, so asking get for one of them does not compile.
BaseOndriMeetingsRepository::Reachable OndriMeetingsRepository::reachable() {
  auto& all = *collaborators_;
  return {all.commands,   all.grid,        all.initialisation, all.lifecycle,
          all.localMedia, all.memberViews, all.observables,    all.screenShare};
}

}  // namespace halvane
