/*
 * Keeps scopes and tasks in one tree under a single lock. A launch attaches a node to its parent
 * and then queues its coroutine; cancellation walks down from a node to its children, and
 * completion climbs from a node to its ancestors. Under the lock these walks only mark nodes and
 * collect them; tasks are resumed and waiters notified after it is released.
 */
#include "runtime/scope.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "logging/client_log.h"
#include "runtime/job_state.h"
#include "support/immortal.h"

namespace halvane {

using detail::JobState;

namespace {

using Node = std::shared_ptr<JobState>;
using Selection = std::function<bool(const JobState&)>;

bool everyNode(const JobState&) { return true; }

// Needs the lock. The walk goes on below a node that is not selected, but skips a shielded child
// with its whole subtree. A node inside `uncancellable` is marked yet stays parked, and throws at
// its first check after the shield is gone.
void cancelLocked(JobState& node, const Selection& selected, JobState::Wakeups& wakeups) {
  if (selected(node)) {
    node.cancelled = true;
    if (node.mustStop()) node.unpark(wakeups);
  }
  for (const auto& child : node.children) {
    if (!child->isShielded) cancelLocked(*child, selected, wakeups);
  }
}

/// Cancels the selected nodes from `root` downward.
void cancelTree(JobState& root, const Selection& selected = everyNode) {
  JobState::Wakeups wakeups;
  {
    std::lock_guard lock(JobState::mutex());
    cancelLocked(root, selected, wakeups);
  }
  JobState::post(std::move(wakeups));
}

/// Whether the task `node` is `job`, or cannot end before it.
bool waitsFor(const JobState& node, const JobState* job) {
  // Climbs from `job` through parents and callers. If A launches B, and B runs C in another scope,
  // C leads by its caller to B and from there by its parent to A, so A waits for C. A scope ends
  // the climb, as sharing one makes no task wait for another.
  if (!job || job->isScope) return false;
  return job == &node || waitsFor(node, job->parent.get()) || waitsFor(node, job->caller.get());
}

// A child of a cancelled parent is born cancelled, so `runJob` ends it before its body. Under a
// shield `mustStop` is false, and the child starts uncancelled.
void attach(const Node& node, Node parent) {
  std::lock_guard lock(JobState::mutex());
  node->isShielded = parent->shields > 0;
  node->cancelled = parent->mustStop();
  node->placeInParent = parent->children.insert(parent->children.end(), node);
  node->parent = std::move(parent);
}

/// Notes that the node's own task has ended, and completes it and those of its ancestors that waited only for it.
void finish(Node node) {
  std::vector<Node> completed;
  {
    std::lock_guard lock(JobState::mutex());
    node->hasReturned = true;
    // If P returns while its child C still runs, the loop stops at P at once. When C ends, it is
    // erased from P, and P completes in the same pass.
    for (; node && node->hasReturned && node->children.empty(); node = node->parent) {
      node->completed = true;
      completed.push_back(node);
      if (node->parent) node->parent->children.erase(node->placeInParent);
    }
  }
  // `notifyAll` takes the same lock, so it must be free by now. The vector keeps alive the nodes
  // just erased from their parents.
  for (const auto& each : completed) each->completion.notifyAll();
}

void report(const JobState* node, const std::exception_ptr& failure) {
  while (node && !node->onFailure) node = node->parent.get();
  try {
    if (node) return node->onFailure(failure);
  } catch (...) {
    // The log is the last resort, also for a handler that fails.
  }
  Log::e("A task failed", failure);
}

Task<> runJob(Node job, TaskBody body) {
  try {
    throwIfCancelled();
    co_await body();
  } catch (const Cancelled&) {
  } catch (...) {
    cancelTree(*job);
    report(job.get(), std::current_exception());
  }
  // The captures are gone before a waiter can see the job completed.
  body = {};
  finish(job);
}

Node spawn(Node parent, Executor executor, TaskBody body, Node caller = nullptr) {
  auto job = std::make_shared<JobState>(std::move(executor));
  job->caller = std::move(caller);
  // Attached before it is queued, so that a cancellation can reach the job before it starts.
  attach(job, std::move(parent));
  boost::asio::co_spawn(detail::JobExecutor(job), runJob(job, std::move(body)), boost::asio::detached);
  return job;
}

Node makeScope(Executor executor, FailureHandler onFailure) {
  auto scope = std::make_shared<JobState>(std::move(executor));
  scope->isScope = true;
  scope->onFailure = std::move(onFailure);
  return scope;
}

Task<> completionOf(Node job) {
  if (job) co_await job->completion.until([&] { return job->completed.load(); });
}

struct ProcessScope {
  Node node = makeScope(Executor::pool(), {});
};

}  // namespace

TaskBody keeping(std::shared_ptr<const void> owner, Task<> task) {
  // A task that never starts is destroyed before its owner, like one that ran.
  return [held = std::pair(std::move(owner), std::move(task))]() mutable { return std::move(held.second); };
}

Job Job::current() {
  auto* job = JobState::current();
  return job ? Job(job->shared_from_this()) : Job();
}

void Job::cancel() const {
  if (state_) cancelTree(*state_);
}

bool Job::isActive() const { return !isCompleted() && !state_->cancelled; }

bool Job::isCompleted() const { return !state_ || state_->completed; }

Task<> Job::join() const { return completionOf(state_); }

Task<> detail::runIn(Node scope, TaskBody body) {
  throwIfCancelled();
  const auto job = spawn(scope, scope->executor, std::move(body), JobState::current()->shared_from_this());
  try {
    co_await completionOf(job);
  } catch (const Cancelled&) {
    // The job hangs under `scope`, not under the caller, so the caller's cancellation has to be
    // passed on by hand.
    cancelTree(*job);
  }
  // The job writes its outcome into the caller's frame, which therefore has to stay.
  co_await uncancellable(completionOf(job));
  // If only the scope was cancelled, this returns normally and `resultIn` finds the outcome
  // unsettled.
  throwIfCancelled();
}

Scope::Scope(Executor executor, FailureHandler onFailure)
    : state_(makeScope(std::move(executor), std::move(onFailure))) {}

Scope::Scope(const Scope& parent, Executor executor, FailureHandler onFailure)
    : Scope(std::move(executor), std::move(onFailure)) {
  attach(state_, parent.state_);
}

Scope::~Scope() {
  cancel();
  finish(state_);
}

const Executor& Scope::executor() const { return state_->executor; }

Job Scope::launch(TaskBody body) const { return Job(spawn(state_, state_->executor, std::move(body))); }

void Scope::cancel() const { cancelTree(*state_); }

void Scope::cancelSparingCaller() const {
  cancelTree(*state_, [caller = JobState::current()](const JobState& node) { return !waitsFor(node, caller); });
}

void Scope::cancelTasks() const {
  cancelTree(*state_, [](const JobState& node) { return !node.isScope; });
}

bool Scope::isCancelled() const { return state_->cancelled; }

// Must be called in a task. The child takes the executor that the parent is on now, which within
// `runOn` is the borrowed one.
Job launchChild(TaskBody body) {
  auto* parent = JobState::current();
  return Job(spawn(parent->shared_from_this(), parent->executor, std::move(body)));
}

Job launchDetached(Executor executor, TaskBody body) {
  return Job(spawn(immortal<ProcessScope>().node, std::move(executor), std::move(body)));
}

}  // namespace halvane
