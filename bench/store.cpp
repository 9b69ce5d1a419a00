// The member store by itself, on a real file, for meetings of 1,000 and 10,000.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <halvane/platform.h>

#include "bench/harness/scratch_directory.h"
#include "meetingsclient/data/local/local_data_source.h"
#include "runtime/scope.h"

namespace halvane::bench {
namespace {

const std::string kConference = "conference-1";

// Setup and benchmarks share it, so `idOf(0)` names the first member stored.
std::string idOf(std::int64_t member) { return fmt::format("QV_1_{}", member); }

/// A store that holds as many members as the benchmark's argument says.
struct Meeting {
  // The platform must know the directory before the store is made, so `store` is an optional that
  // is filled here. After the closing `sync`, a benchmark starts with its members stored. None of
  // this is timed, as the clock starts with the first `KeepRunning`.
  explicit Meeting(const benchmark::State& state) {
    configurePlatform({.dataDirectory = directory.path()});
    store.emplace([] { return 0; });
    for (std::int64_t i = 0; i < state.range(); ++i) {
      members.push_back({.member = {.ondriUserId = idOf(i),
                                    .name = fmt::format("Member {}", i),
                                    .memberType = MemberType::ACTIVE,
                                    .role = MemberRole::PARTICIPANT},
                         .times = {i, i}});
    }
    sync();
  }

  void sync() { blockOn(store->syncMembers(kConference, members)); }

  // Stands before `store` so that it is destroyed after it, and the files are removed once the
  // store has gone.
  const ScratchDirectory directory;
  std::optional<MeetingsLocalDataSource> store;
  std::vector<ListedMember> members;
};

void syncNewMembers(benchmark::State& state) {
  Meeting meeting(state);
  while (state.KeepRunning()) {
    state.PauseTiming();
    // Setup and the previous turn have left the members stored, so without this the sync would
    // meet known ones.
    blockOn(meeting.store->clearMeetingMembers());
    state.ResumeTiming();
    meeting.sync();
  }
}

// Setup has already stored this very list, so each timed sync brings nothing new.
void syncKnownMembers(benchmark::State& state) {
  Meeting meeting(state);
  while (state.KeepRunning()) meeting.sync();
}

void readStage(benchmark::State& state) {
  const Meeting meeting(state);
  while (state.KeepRunning()) blockOn(meeting.store->getStageMembers(kConference, 7).once());
}

void readGrid(benchmark::State& state) {
  const Meeting meeting(state);
  while (state.KeepRunning()) blockOn(meeting.store->getGridMembers(kConference).once());
}

void readList(benchmark::State& state) {
  const Meeting meeting(state);
  while (state.KeepRunning()) blockOn(meeting.store->getMeetingMembers(kConference, "").once());
}

void changeStage(benchmark::State& state) {
  Meeting meeting(state);
  // Neighbouring turns name different members, so each call asks for a change. With 1,000 members,
  // turn 1,000 is back at member 0.
  for (int turn = 0; state.KeepRunning(); ++turn) {
    blockOn(meeting.store->updateStageParticipants(kConference, {idOf(turn % state.range())}, {"stage-0"}));
  }
}

void switchMicrophone(benchmark::State& state) {
  Meeting meeting(state);
  // Flipped each turn, so that no two calls in a row set the same state.
  for (bool isOn = false; state.KeepRunning(); isOn = !isOn) {
    blockOn(meeting.store->updateMicStatus(kConference, idOf(0), isOn));
  }
}

/// The work is done on the store's own threads.
void atBothSizes(benchmark::internal::Benchmark* benchmark) {
  // Wall time sets the number of turns, and the processor time is the whole process's, not just
  // that of the benchmark's own thread.
  benchmark->Arg(1'000)->Arg(10'000)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(syncNewMembers)->Apply(atBothSizes);
BENCHMARK(syncKnownMembers)->Apply(atBothSizes);
BENCHMARK(readStage)->Apply(atBothSizes);
BENCHMARK(readGrid)->Apply(atBothSizes);
BENCHMARK(readList)->Apply(atBothSizes);
BENCHMARK(changeStage)->Apply(atBothSizes);
BENCHMARK(switchMicrophone)->Apply(atBothSizes);

}  // namespace
}  // namespace halvane::bench
