/*
 * Instantiates ExportedRecords for the domain's public records, so that what the template defines
 * for them is compiled in this one place.
 */
#include "meetingsclient/domain/record_fields.h"
#include "records/exported.h"

namespace halvane {

// A record that gets a table in record_fields.h needs an entry here too.
// OndriMeetingsConfigurations is listed beside its Values, although only Values has a table there.
template struct ExportedRecords<
    UserRoles::UserRoleDetails, UserRoles, OndriMeetingVideo, OndriMeetingsMember, OndriMeetingRequest, PageDetail,
    VideoCaptureSpec, CreatorDetails, HostDetails, MeetingDetails, MemberNotifierData, AudioEnabledDisabledNotifierData,
    EnableAudioRestrictedNotifierData, PrimaryAdminAssignedNotifierData::PrimaryAdminDetail,
    PrimaryAdminAssignedNotifierData, SecondaryAdminAssignedRemovedNotifierData::SecondaryAdminDetail,
    SecondaryAdminAssignedRemovedNotifierData, RecordingNotifierData, RemovedMemberNotifierData,
    ExpiryDurationRemainsData, MediaServerReachabilityReport::MediaServerIPState, MediaServerReachabilityReport,
    OndriMeetingsRemoteConfigs, GlobalSettings, UIPreference, OndriMeetingsConfigurations::Values,
    OndriMeetingsConfigurations>;

}  // namespace halvane
