#pragma once

#include "meetingsclient/data/session.h"

namespace halvane {

/// Chooses the videos that the media server sends for the grid.
class Grid {
 public:
  explicit Grid(Session& session) : session_(session) {}

  /// Asks for these members' videos as page 1. Those who already have a stream keep it.
  Task<> subscribeVideos(std::vector<std::string> userIds);
  /// Moves to a page of `gridPageUserIds`, and fails for any other.
  Task<> navigateThroughGridPage(std::int32_t pageNumber, std::int32_t gridSubscriptionSize);

 private:
  GridPageRequest requestFor(std::int32_t pageNumber, std::vector<std::string> userIds) const;

  Session& session_;
};

}  // namespace halvane
