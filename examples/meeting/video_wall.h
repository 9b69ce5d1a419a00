#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <halvane/member.h>
#include <halvane/observable.h>
#include <halvane/video_sink.h>

namespace example {

/// Follows the videos of a changing set of members, and hands each of their frames to `draw`, on the main thread.
class VideoWall {
 public:
  using Member = halvane::OndriMeetingsMember;
  using Draw = std::function<void(const Member&, const halvane::VideoFrame&)>;

  VideoWall(const halvane::Observable<std::vector<Member>>& members, Draw draw)
      : draw_(std::move(draw)), following_(members.subscribe([this](const auto& shown) { show(shown); })) {}

  VideoWall(const halvane::Observable<std::optional<Member>>& member, Draw draw)
      : draw_(std::move(draw)), following_(member.subscribe([this](const auto& shown) {
          show(shown ? std::vector{*shown} : std::vector<Member>());
        })) {}

 private:
  using Tiles = std::map<std::pair<std::string, std::shared_ptr<halvane::VideoView>>, halvane::Subscription>;

  /// Tiles that stay keep their subscriptions, and the others end with theirs.
  void show(const std::vector<Member>& members) {
    Tiles next;
    for (const auto& member : members) {
      if (!member.meetingVideo || !member.meetingVideo->videoSinkDetails) continue;
      const auto view = member.meetingVideo->videoSinkDetails->localVideoView->videoView();
      const Tiles::key_type key(member.ondriUserId, view);
      next[key] = tiles_.contains(key) ? std::move(tiles_[key])
                                       : view->frames().subscribe(std::bind_front(std::cref(draw_), member));
    }
    tiles_ = std::move(next);
  }

  const Draw draw_;
  Tiles tiles_;
  halvane::Subscription following_;
};

}  // namespace example
