#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <boost/json/object.hpp>

#include <halvane/client.h>
#include <halvane/view.h>

namespace halvane::bench {

/// A host application with synthetic devices. It observes the stage, the grid, the list of members and their count,
/// and takes the frames of the other member on the stage. A process has one at most.
class Host {
 public:
  /// What a view of the members shows, and since when.
  struct Shown {
    int members = 0;
    int muted = 0;
    double since = 0;
  };

  Host(const boost::json::object& invitation, const std::filesystem::path& dataDirectory);

  /// Initialises a session, opens the devices and observes the views, until each has shown its first value.
  void prepare();
  /// Starts or joins the meeting, and gives the moment of that call.
  double enter();
  void leave();

  /// Waits for the session's first frame of another member, and gives the moment at which it reached the view.
  double awaitFirstFrame() const;
  /// The frames of the full size that have reached the view.
  int fullFrames() const { return fullFrames_; }
  /// Waits until every view shows its part of a meeting of `members`, and gives the moment at which the last did.
  double awaitMembers(int members) const;
  /// Waits until the grid and the list show `muted` muted members, and gives the moment at which the last did.
  double awaitMuted(int muted) const;

 private:
  using Members = std::vector<OndriMeetingsMember>;

  void observe();
  void watchVideo(const Members& stage);
  void show(const std::string& view, Shown shown);
  double awaitViews(const std::function<bool(const std::string& view, const Shown&)>& isDone) const;

  const bool isChair_;
  const SessionCredentials credentials_;
  std::shared_ptr<OndriMeetingsClient> client_;

  mutable std::mutex mutex_;
  std::map<std::string, Shown> views_;
  std::atomic<double> firstFrameAt_ = 0;
  std::atomic<int> fullFrames_ = 0;

  std::shared_ptr<VideoView> video_;
  Subscription frames_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace halvane::bench
