#pragma once

#include <functional>
#include <memory>
#include <tuple>

#include "meetingsclient/data/session.h"

namespace halvane {

class Commands;
class Grid;
class Initialisation;
class Lifecycle;
class LocalMedia;
class MemberViews;
class Observables;
class ScreenShare;

/// The repository as the client sees it: its session, and the collaborators among which its operations are divided.
class BaseOndriMeetingsRepository {
 public:
  virtual Session& session() = 0;

  template <class Collaborator>
  Collaborator& get() {
    return std::get<Collaborator&>(reachable());
  }

 protected:
  using Reachable =
      std::tuple<Commands&, Grid&, Initialisation&, Lifecycle&, LocalMedia&, MemberViews&, Observables&, ScreenShare&>;

  ~BaseOndriMeetingsRepository() = default;
  virtual Reachable reachable() = 0;
};

/// Owns one session and its collaborators. Its tasks keep it alive, so it goes only after it has been disposed.
class OndriMeetingsRepository final : public BaseOndriMeetingsRepository {
 public:
  using ReleaseClient = std::function<void(const OndriMeetingsRepository& ended)>;

  /// Sends nothing and opens no file yet. Throws if the data directory cannot be made.
  static std::shared_ptr<OndriMeetingsRepository> create(SessionAddress address, ReleaseClient releaseClient);

  OndriMeetingsRepository(SessionAddress address, ReleaseClient releaseClient);
  ~OndriMeetingsRepository();

  Session& session() override { return session_; }

 private:
  struct Collaborators;

  Reachable reachable() override;

  Session session_;
  const std::unique_ptr<Collaborators> collaborators_;
};

}  // namespace halvane
