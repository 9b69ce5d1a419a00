#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <halvane/client.h>

namespace halvane::test {

/// Short texts by topic. A topic with nothing to say has the empty text.
using Facts = std::map<std::string, std::string>;

/// What a host that observes everything would show of a meeting, in words. Each listed member is a topic, under the
/// user id.
class HostScreen {
 public:
  explicit HostScreen(const OndriMeetingsClient& client);

  Facts read() const;

 private:
  /// The words of observables that share a topic follow one another.
  template <class T, class Describe>
  void show(std::string topic, const Result<Observable<T>>& observable, Describe describe);
  void showFlag(std::string topic, const Result<Observable<bool>>& observable, std::string word);
  void showNotices(const OndriMeetingsClient& client);

  std::vector<std::function<void(Facts&)>> painters_;
};

}  // namespace halvane::test
