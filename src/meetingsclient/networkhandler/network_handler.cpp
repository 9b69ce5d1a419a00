/*
 * Turns reports from the platform's path monitor into one boolean that can be observed.
 * `observeNetworkStatusChange` starts the reports and `cancel` drops the subscription; the value
 * lives apart from both, so readers can subscribe before, between or after them.
 */
#include <halvane/network_handler.h>

#include "platform/network/path_monitor.h"
#include "runtime/host_observable.h"
#include "runtime/value.h"
#include "support/slot.h"

namespace halvane {

struct OndriMeetingsNetworkHandler::State {
  // False until the first usable report. It is shared because the monitor's callback holds it too,
  // and so does not depend on the lifetime of `State`.
  const std::shared_ptr<Value<bool>> networkStatus = std::make_shared<Value<bool>>(false);
  Slot<std::unique_ptr<Subscription>> monitor;
};

OndriMeetingsNetworkHandler::OndriMeetingsNetworkHandler() : state_(std::make_unique<State>()) {}
OndriMeetingsNetworkHandler::~OndriMeetingsNetworkHandler() = default;

void OndriMeetingsNetworkHandler::observeNetworkStatusChange() {
  auto monitor = platform::watchNetworkPath([usable = state_->networkStatus](NetworkPathStatus status) {
    // A report that is invalid, or of a status that this engine does not know, says nothing of the path.
    switch (status) {
      case NetworkPathStatus::SATISFIED:
        usable->set(true);
        break;
      case NetworkPathStatus::UNSATISFIED:
      // A path that could be satisfied but is not yet counts as no network.
      case NetworkPathStatus::SATISFIABLE:
        usable->set(false);
        break;
      case NetworkPathStatus::INVALID:
        break;
    }
  });
  // A second call replaces the earlier subscription, after the new watch has begun.
  state_->monitor.set(std::make_unique<Subscription>(std::move(monitor)));
}

void OndriMeetingsNetworkHandler::cancel() { state_->monitor.set({}); }

Observable<bool> OndriMeetingsNetworkHandler::networkStatus() const { return observableOf(networkStatusStream()); }
Stream<bool> OndriMeetingsNetworkHandler::networkStatusStream() const { return state_->networkStatus->stream(); }

}  // namespace halvane
