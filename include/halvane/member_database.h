#pragma once

#include <memory>

#include <halvane/export.h>
#include <halvane/member_queries.h>
#include <halvane/sql.h>

namespace halvane {

/// The five tables of the member database. Making one runs no statement.
class HALVANE_EXPORT OndriMeetingsDatabase : public sql::Transacter {
 public:
  /// Version 7.
  static const sql::Schema Schema;

  explicit OndriMeetingsDatabase(const std::shared_ptr<sql::Driver>& driver,
                                 const MeetingsMemberEntity::Adapter& memberAdapter = {},
                                 const WaitingRequestMemberEntity::Adapter& waitingRequestAdapter = {});

  const MeetingsMemberEntityQueries meetingsMemberEntityQueries;
  const MeetingsMemberRingLogEntityQueries meetingsMemberRingLogEntityQueries;
  const SpeakRequestMemberEntityQueries speakRequestMemberEntityQueries;
  const SpotLightMemberEntityQueries spotLightMemberEntityQueries;
  const WaitingRequestMemberEntityQueries waitingRequestMemberEntityQueries;
};

struct HALVANE_EXPORT DatabaseDriverFactory {
  /// The driver of "databases/ondri_meetings_database.db" in the data directory. It makes the directory, or throws;
  /// the first statement opens the file, and creates or upgrades it. The file closes with the driver's last owner.
  std::shared_ptr<sql::Driver> createDriver() const;
};

}  // namespace halvane
