#pragma once

#include <memory>

#include <halvane/export.h>
#include <halvane/observable.h>

namespace halvane {

template <class T>
class Stream;

/// Publishes whether the network is usable: false until the first report. From any thread.
class HALVANE_EXPORT OndriMeetingsNetworkHandler {
 public:
  OndriMeetingsNetworkHandler();
  ~OndriMeetingsNetworkHandler();

  /// Starts watching the network path.
  void observeNetworkStatusChange();
  /// Stops watching, as destruction does. The status keeps its last value.
  void cancel();

  Observable<bool> networkStatus() const;
  /// The same for the engine's own tasks.
  Stream<bool> networkStatusStream() const;

 private:
  struct State;
  const std::unique_ptr<State> state_;
};

}  // namespace halvane
