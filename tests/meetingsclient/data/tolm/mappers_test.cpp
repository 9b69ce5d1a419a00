/*
 * Checks how received records become domain members and ICE candidates: which member type, role
 * and name each member gets, and when the conversion fails. Names can come from a listener that
 * the host sets; the fixture plays that listener and records which ids it was asked for.
 */
#include "meetingsclient/data/tolm/mappers/mappers.h"

#include <gmock/gmock.h>

#include "meetingsclient/domain/users.h"
#include "records/json.h"
#include "tests/support/recorder.h"

namespace halvane::test {
namespace {

using testing::ElementsAre;
using Member = OndriMeetingsMember;
using Ids = std::vector<std::string>;
using Participants = std::vector<ParticipantResponse>;
using enum MemberType;

// Bit 14, so 16384. A participant whose permission value has it becomes SILENT, and one with 0
// becomes ACTIVE.
constexpr std::int32_t kSilentAcl = 1 << 14;

class Mappers : public testing::Test {
 protected:
  // The listener is set through a free function and would outlive the test, so it is removed here.
  ~Mappers() override { setDisplayNameListener(nullptr); }

  void hostAnswers(std::optional<DisplayNames> names) {
    // The recorder is captured by copy, and the tests read `asked` afterwards, so copies have to
    // share one record.
    setDisplayNameListener([asked = asked, names](Ids ids, const auto& answer) {
      asked(std::move(ids));
      answer(names);
    });
  }

  Recorder<Ids> asked;
};

TEST_F(Mappers, OfferMembersKeepTheirOrderAndGetRolesAndTheHostsNames) {
  // The host knows only "1": Ann replaces the name `a` that was sent, while Bo keeps his. Just the
  // lower-case `active` counts as active; `ACTIVE` ends up SILENT.
  hostAnswers(DisplayNames{{"1", "Ann"}});
  const auto offer = decode<HandleOfferSDPResponse>(R"({members:{QV_2_3:{memberType:ACTIVE},
      QV_1_1:{name:a, audio:{muted:true}}, QV_1_2:{name:Bo, memberType:active}}})");

  EXPECT_THAT(
      blockOn(toDomainEntity(*offer.members, "QV_1_1", Ids{"QV_1_1", "QV_1_2"})),
      ElementsAre(
          Member{.ondriUserId = "QV_2_3", .memberType = SILENT, .isGuest = true},
          Member{.ondriUserId = "QV_1_1", .name = "Ann", .memberType = ACTIVE, .role = MemberRole::PRIMARY_ADMIN},
          Member{.ondriUserId = "QV_1_2", .name = "Bo", .memberType = ACTIVE, .role = MemberRole::SECONDARY_ADMIN}));
  // One question covers all members, with the last part of each id: QV_2_3 is asked for as 3.
  EXPECT_THAT(asked.all(), ElementsAre(Ids{"3", "1", "2"}));
}

TEST_F(Mappers, AParticipantsTypeFollowsItsPermissions) {
  hostAnswers(std::nullopt);
  const ParticipantResponse active{.aclValue = 0, .dName = "Ann", .userId = "QV_1_1"};
  const ParticipantResponse silent{.aclValue = kSilentAcl, .userId = "QV_1_2"};
  const ParticipantResponse unknown{.userId = "QV_1_3"};

  EXPECT_THAT(blockOn(toDomainEntity(Participants{active, silent})),
              ElementsAre(Member{.ondriUserId = "QV_1_1", .name = "Ann", .memberType = ACTIVE},
                          Member{.ondriUserId = "QV_1_2", .memberType = SILENT}));
  // The permission value outranks the type passed in, which is used only when that value is
  // missing.
  EXPECT_EQ(blockOn(toDomainEntity(silent, ACTIVE)).memberType, SILENT);
  EXPECT_EQ(blockOn(toDomainEntity(unknown, ACTIVE)).memberType, ACTIVE);
  // A list has no type to fall back on, so one participant without a permission value fails the
  // whole conversion.
  EXPECT_THROW(blockOn(toDomainEntity(Participants{active, unknown})), OndriMeetingsClientException);
  EXPECT_THROW(blockOn(toDomainEntity(ParticipantResponse{.aclValue = 0}, ACTIVE)), OndriMeetingsClientException);
}

TEST_F(Mappers, AMalformedIdFailsOnlyWhenTheHostIsToBeAsked) {
  const ParticipantResponse odd{.userId = "odd"};
  EXPECT_EQ(blockOn(toDomainEntity(odd, ACTIVE)).ondriUserId, "odd");

  hostAnswers(DisplayNames());
  EXPECT_THROW(blockOn(toDomainEntity(odd, ACTIVE)), OndriMeetingsClientException);
  // The id is refused before the listener is called.
  EXPECT_EQ(asked.size(), 0);
}

TEST_F(Mappers, ACandidateGetsEmptyValuesForThoseItLacks) {
  using Candidates = std::optional<std::vector<RemoteIceCandidatesResponse>>;
  EXPECT_EQ(toDomainEntity(Candidates()), std::nullopt);
  // An absent list stays absent, but an empty entry still yields a candidate.
  EXPECT_THAT(*toDomainEntity(decode<Candidates>("[{sdpMLineIndex:1, candidate:line, sdpMid:v}, {}]")),
              ElementsAre(IceCandidate{"line", 1, "v"}, IceCandidate{}));
}

}  // namespace
}  // namespace halvane::test
