/*
 * Tests which members' videos a client receives in its grid, and on which stream. Three tests
 * subscribe through a Room; the paging test drives the repository directly, from token to
 * disposal, on the session's executor.
 */
#include "meetingsclient/use_cases.h"
#include "tests/meetingsclient/meeting/room.h"

namespace halvane::test {
namespace {

/// The grid stream of each other member who has a video, by name.
testing::AssertionResult showsStreams(const Room& room, const Facts& expected) {
  return becomes(room.client->getGridMembers(), [&](const std::vector<OndriMeetingsMember>& members) {
    Facts streams;
    for (const auto& member : members) {
      // A member with a video needs a name and a stream id here, as both are read without a check.
      if (member.meetingVideo && member.ondriUserId != room.userId()) streams[*member.name] = *member.gridStreamId;
    }
    return streams == expected;
  });
}

std::string subscribe(Room& room, Names names) { return command(&Client::subscribeVideos, std::move(names))(room); }

// Taking the callable by value keeps a lambda's captures alive in the coroutine's frame until its
// task has finished.
Task<> awaitResultOf(std::function<Task<>()> start) { co_await start(); }

// Cy keeps grid-1 when Hana joins, and Hana takes grid-0, which Bo gave up. The same members in
// another order count as already subscribed, while an empty list succeeds and ends the streams.
TEST(Grid, ASubscribedMemberKeepsTheStreamAndTheOthersLoseTheirs) {
  Room room;
  EXPECT_TRUE(showsStreams(room, {}));
  EXPECT_EQ(subscribe(room, {"@Bo", "@Cy"}), "success");
  EXPECT_TRUE(showsStreams(room, {{"Bo", "grid-0"}, {"Cy", "grid-1"}}));
  EXPECT_EQ(subscribe(room, {"@Cy", "@Bo"}), "All provided userIds are already subscribed to video streams.");
  EXPECT_EQ(subscribe(room, {"@Cy", "@Hana"}), "success");
  EXPECT_TRUE(showsStreams(room, {{"Hana", "grid-0"}, {"Cy", "grid-1"}}));
  EXPECT_EQ(subscribe(room, {}), "success");
  EXPECT_TRUE(showsStreams(room, {}));
}

TEST(Grid, ASubscriptionThatCannotLeaveFailsAndIsForgotten) {
  Room room;
  const auto channel = room.connection(Link::Data)->log().channels.back();
  channel->refuseMessages(true);
  EXPECT_NE(subscribe(room, {"@Bo"}), "success");
  // Having no streams is also the state before the call, so a late change must get its chance
  // first.
  settle();
  EXPECT_TRUE(showsStreams(room, {}));

  channel->refuseMessages(false);
  // If the failed attempt were remembered, the same list would be turned down as already
  // subscribed.
  EXPECT_EQ(subscribe(room, {"@Bo"}), "success");
  EXPECT_TRUE(showsStreams(room, {{"Bo", "grid-0"}}));
}

// The client offers no paging and nothing fills the pages, so this goes to the repository itself.
TEST(Grid, EachPageNumberComesWithItsOwnMembers) {
  TestMeeting meeting({.user = kParticipant});
  const auto ids = meeting.server.addMembers(2);
  const auto repository =
      OndriMeetingsRepository::create({meeting.configs.baseUrl, "Tests", "test"}, [](const auto&) {});
  auto& session = repository->session();
  const auto run = [&](auto start) { blockOn(runOn(session.scope.executor(), awaitResultOf(start))); };
  // Declared after the repository and run, so it is destroyed before them, also when an ASSERT
  // returns early.
  const Subscription closing([&] { run([&] { return DisposeUseCase::invoke(*repository, true); }); });

  run([&]() -> Task<> {
    co_await GetClientTokenAfterValidationUseCase::invoke(*repository, meeting.credentials, meeting.configs,
                                                          std::nullopt, Job());
    co_await JoinMeetingUseCase::invoke(*repository, std::nullopt);
    session.state.gridPageUserIds = {{{1, {ids[0]}}, {2, {ids[1]}}}};
  });
  ASSERT_TRUE(eventually([&] { return session.state.isMeetingConnectionEstablished.get(); }));
  const Observed pages(repository->get<MemberViews>().getPageWiseGridMembers());
  const auto moveTo = [&](int page) { run([&] { return repository->get<Grid>().navigateThroughGridPage(page, 1); }); };
  const auto isWhole = [&](const PageDetail& page) {
    return page.members.size() == 1 && page.members.front().ondriUserId == ids.at(page.pageNumber - 1);
  };

  for (const int number : {1, 2, 1, 2}) {
    moveTo(number);
    EXPECT_TRUE(becomes(pages, [&](const PageDetail& page) { return page.pageNumber == number && isWhole(page); }));
  }
  // Covers the values in between too: an empty page may pass by, but not one with the other page's
  // member.
  for (const auto& page : pages.all()) EXPECT_TRUE(page.members.empty() || isWhole(page)) << toString(page);
  EXPECT_THROW(moveTo(3), OndriMeetingsClientException);
}

TEST(Grid, ASubscriptionNeedsAMediaServer) {
  Room room({.user = kParticipant}, Room::Arrival::StaysOutside);
  EXPECT_NE(subscribe(room, {"@Bo"}), "success");
}

}  // namespace
}  // namespace halvane::test
