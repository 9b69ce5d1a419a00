/*
 * Bundles the server clock, the database and shortcuts to its query objects, so that a write can
 * hold them independently of the data source.
 */
#pragma once

#include "meetingsclient/data/local/local_data_source.h"

namespace halvane {

/// What a queued write needs, which may outlive the data source.
struct MeetingsLocalDataSource::Tables {
  explicit Tables(std::function<std::int64_t()> clock) : serverTime(std::move(clock)) {}

  MeetingsMemberEntity newRow(const std::string& confId, const Member& member, JoinedTimes times = {}) const;
  bool hasMember(const std::string& confId, const Member& member) const;

  const std::function<std::int64_t()> serverTime;
  // Members initialise in declaration order: the driver has to precede the database, and the
  // database the references below.
  const std::shared_ptr<sql::Driver> driver = DatabaseDriverFactory().createDriver();
  const OndriMeetingsDatabase database{driver};
  // Bound to this object's database; a copied Tables would still refer to the original's queries.
  const MeetingsMemberEntityQueries& members = database.meetingsMemberEntityQueries;
  const WaitingRequestMemberEntityQueries& waiting = database.waitingRequestMemberEntityQueries;
  const SpeakRequestMemberEntityQueries& speak = database.speakRequestMemberEntityQueries;
  const SpotLightMemberEntityQueries& spotlight = database.spotLightMemberEntityQueries;
  const MeetingsMemberRingLogEntityQueries& ringLog = database.meetingsMemberRingLogEntityQueries;
};

}  // namespace halvane
