/*
 * Asks the media layer for the videos of a set of members and records which stream carries which
 * user. `subscribeVideos` sends a given list as page 1, along with the streams already held;
 * `navigateThroughGridPage` takes the list from the session's known pages. Both replace
 * `subscribedStreamIds`, which the next `subscribeVideos` reads back as the streams held.
 */
#include "meetingsclient/data/views/grid.h"

#include "logging/client_log.h"

namespace halvane {
namespace {

constexpr std::string_view kTag = "GridPageNavigation";

std::string textOfPair(const std::pair<bool, StreamUserMap>& answer) {
  return fmt::format("({}, {})", answer.first, textOf(answer.second));
}

}  // namespace

// Throws while the media server's address is unknown, so neither caller reaches the media layer
// without it.
GridPageRequest Grid::requestFor(std::int32_t pageNumber, std::vector<std::string> userIds) const {
  return {.conferenceId = session_.conferenceId(),
          .userId = session_.ownUserId(),
          .pageNumber = pageNumber,
          .mediaServerIp = required(session_.state.mediaServerIp.get(), "Media server address"),
          .userIds = std::move(userIds)};
}

Task<> Grid::subscribeVideos(std::vector<std::string> userIds) {
  auto request = requestFor(1, std::move(userIds));
  std::vector<std::string> alreadySubscribed;
  for (const auto& [streamId, userId] : session_.state.subscribedStreamIds) {
    // Turns the map round: the state goes from stream to user, the request from user to stream.
    request.subscribedStreams[userId] = streamId;
    alreadySubscribed.push_back(userId);
  }

  const auto result = session_.media->navigateThroughGridPage(request);
  if (const auto& error = result.error()) {
    ClientLog::e(kTag, "Grid page navigation failed with error={}, userIds={}", error->toString(),
                 textOf(request.userIds));
    throw toOndriMeetingsClientException(*error);
  }
  // A result without data counts as not sent, and so ends in the exception below.
  const auto answer = result.data().value_or(std::pair<bool, StreamUserMap>());
  ClientLog::d(kTag, "mediaSeverIp={}, subscribed={}, previousUIdSId={}, result={}", request.mediaServerIp,
               textOf(request.userIds), textOf(request.subscribedStreams), textOfPair(answer));
  const auto& [isSent, assignment] = answer;
  if (!isSent) throw OndriMeetingsClientException("The subscription could not be sent");

  // The store's update runs alongside and is not waited for, unlike in `navigateThroughGridPage`.
  session_.alongside(session_.store.updateGridPageDetails(request.conferenceId, 1, assignment, alreadySubscribed));
  session_.state.subscribedStreamIds = assignment;
  // The only coroutine keyword in this body. It makes the function a coroutine, so the exceptions
  // above reach the caller through the task.
  co_return;
}

Task<> Grid::navigateThroughGridPage(std::int32_t pageNumber, std::int32_t gridSubscriptionSize) {
  auto& state = session_.state;
  if (!state.gridPageUserIds || !state.gridPageUserIds->contains(pageNumber)) {
    throw OndriMeetingsClientException(fmt::format("The members of grid page {} are not known", pageNumber));
  }
  const auto request = requestFor(pageNumber, state.gridPageUserIds->at(pageNumber));

  const auto result = session_.media->navigateThroughGridPage(request);
  if (const auto& error = result.error()) {
    ClientLog::e("OndriMeetingsRepository", "Grid page navigation failed with error={}", error->toString());
    throw toOndriMeetingsClientException(*error);
  }
  const auto answer = result.data().value_or(std::pair<bool, StreamUserMap>());
  ClientLog::d(kTag, "pageNumber={}, mediaSeverIp={}, pageDetail={}, result={}", pageNumber, request.mediaServerIp,
               textOf(request.userIds), textOfPair(answer));
  const auto& [isSent, assignment] = answer;
  // Not an error here, unlike in `subscribeVideos`: the state, the store and the page number stay
  // as they were.
  if (!isSent) co_return;

  auto stored = session_.store.updateGridPageDetails(request.conferenceId, pageNumber, assignment, {});
  state.gridPageSize.set(gridSubscriptionSize);
  state.subscribedStreamIds = assignment;
  // The page's view must find its members there when the number changes.
  if (const auto failure = co_await failureOf(std::move(stored))) Log::e("The grid page was not stored", failure);
  state.currentGridPageNumber.set(pageNumber);
}

}  // namespace halvane
