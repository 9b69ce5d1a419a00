/*
 * Checks how logged meeting actions get their ids, time out and reach the upload callback in
 * batches. Entries are added through free functions that use the installed logger, while a fake
 * clock drives timeouts and uploads. The fixture plays the server: it records each batch body and
 * a short text per entry, and can pretend to be offline. Ending the logger sends what is left, so
 * most tests compare the full list at that point.
 */
#include "meetingsclient/data/remote/event_log/event_log.h"

#include <gmock/gmock.h>

#include "records/text_form.h"
#include "tests/support/recorder.h"
#include "tests/support/test_clock.h"
#include "tests/support/wait.h"

namespace halvane::test {
namespace {

using enum OndriLog::SubCategory;
using enum OndriLog::Message;
using testing::ElementsAre;

class EventLogTest : public testing::Test {
 protected:
  EventLogTest() { installOndriLogger(logger); }
  // The upload callback uses members of this fixture, so the logger is disposed and its remaining
  // work settled before they are destroyed.
  ~EventLogTest() override {
    disposeOndriLogger(logger);
    settle();
  }

  /// Takes a second, and notes the batch as "actionid@ctime CATEGORY PHASE details" for each entry.
  Task<Result<>> upload(JsonObject body) {
    // The delay leaves a span in which a test can add entries during an upload. Whether it fails
    // is decided at its end.
    co_await delay(1s);
    if (isOffline) co_return Result<>::failure(ClientError());
    bodies(body);
    for (const auto& entry : fromJson<std::vector<OndriLog>>(body.at("eventslog"))) {
      auto text = fmt::format("{}@{} {} {}", entry.actionId, entry.createdTime, value(entry.subCategory),
                              nameOf(entry.message));
      for (const auto& detail : {entry.additionalInfo2, entry.additionalInfo3}) text += detail ? " " + *detail : "";
      uploaded(text);
    }
    co_return Result<>::success();
  }

  std::vector<std::string> atTheEnd() {
    // Disposing starts the last upload, and the second on the clock lets its delay pass. Without
    // that the final batch would be missing.
    disposeOndriLogger(logger);
    clock.advance(1s);
    return uploaded.all();
  }

  TestClock clock;
  std::atomic<bool> isOffline = false;
  Recorder<JsonObject> bodies;
  Recorder<std::string> uploaded;
  std::shared_ptr<OndriLogger> logger = OndriLogger::start(
      {"s", "IOS", [] { return monotonicNow().count(); }, [this](JsonObject body) { return upload(std::move(body)); }});
};

TEST_F(EventLogTest, AnActionKeepsItsIdUntilItEndsOrTimesOutOnce) {
  // Both actions start at 0 and take that as their id. The undefined one leaves no entry.
  addOndriLog(ENABLE_AUDIO, INITIATED);
  addOndriLog(DISABLE_AUDIO, INITIATED);
  addOndriLog(UNDEFINED, INITIATED);
  clock.advance(1s);
  // Starting an open action again keeps id 0 and changes just the creation time, to 1000. The
  // delayed entry below is stamped 100 ms later, at 1100.
  addOndriLog(ENABLE_AUDIO, INITIATED);
  addOndriLog(TOLM_INFO, INTERMEDIATE, {.isDelayed = true});
  EXPECT_TRUE(isCurrentAction(ENABLE_AUDIO, "0"));
  addOndriLog(ENABLE_AUDIO, COMPLETED);
  EXPECT_FALSE(isCurrentAction(ENABLE_AUDIO, "1000")) << "asking begins no action";
  clock.advance(9s);
  // One action was completed and the other timed out at 5 s, so asking at 10 s gives each a new id
  // from the clock. Asking alone adds no entry to the list.
  EXPECT_EQ(getActionId(ENABLE_AUDIO), 10'000);
  EXPECT_EQ(getActionId(DISABLE_AUDIO), 10'000);
  EXPECT_THAT(atTheEnd(), ElementsAre("0@0 UNMUTE_AUDIO INITIATED", "0@0 MUTE_AUDIO INITIATED",
                                      "0@1000 UNMUTE_AUDIO INITIATED", "0@1000 UNMUTE_AUDIO COMPLETED",
                                      "1100@1100 TOLM_INFO INTERMEDIATE", "0@5000 MUTE_AUDIO TIMEOUT"));
  // Once the logger is disposed there is no id to give.
  EXPECT_EQ(getActionId(ENABLE_AUDIO), std::nullopt);
}

TEST_F(EventLogTest, NoEntryIsLostToAFailedUploadOrToOneUnderWay) {
  isOffline = true;
  addOndriLog(TOLM_INFO, INTERMEDIATE, {.info2 = "first"});
  // The first upload starts at 120 s and fails at 121 s. With the wait counted from there the next
  // runs from 241 to 242 s, so the entry added at 241.5 s falls within it.
  clock.advance(121s);
  isOffline = false;
  clock.advance(120'500ms);
  addOndriLog(TOLM_INFO, INTERMEDIATE, {.info2 = "during"});
  clock.advance(500ms);
  // The batch under way was fixed before the second entry arrived. Each entry is then delivered
  // exactly once.
  EXPECT_EQ(
      writeCompact(bodies.last().value()),
      R"({"client":"IOS","eventslog":[{"actionid":0,"subcategory":"TOLM_INFO","sessionid":"s","message":"INTERMEDIATE","ctime":0,"addinfo2":"first"}]})");
  EXPECT_THAT(atTheEnd(), ElementsAre(testing::EndsWith("first"), testing::EndsWith("during")));
}

TEST_F(EventLogTest, TheEndMarksOpenActionsAndStopsEveryTimer) {
  addOndriLog(JOIN_MEETING, INITIATED);
  // An action still open at the end gets a closing INCOMPLETE entry with its own id.
  EXPECT_THAT(atTheEnd(), ElementsAre("0@0 JOIN INITIATED", "0@0 JOIN INCOMPLETE"));
  EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(EventLogTest, FailuresAndStatesCarryTheirDetails) {
  const auto because = [](const char* text) { return std::make_exception_ptr(std::runtime_error(text)); };
  // A given error text is trimmed and preferred to the cause. Without one, the failed host lookup
  // is reported as OFFLINE.
  addFailedOndriLog(VALIDATE, ClientError{.error = " denied ", .cause = because("Unable to resolve host")});
  addFailedOndriLog(VALIDATE, ClientError{.cause = because("Unable to resolve host (x)")});
  // The label is found by following links: the succeeded pair P names local candidate L, whose
  // protocol and type give UDP_RELAY.
  const RtcStatsReport report{
      .stats = {
          {"P", {.type = "candidate-pair", .id = "P", .members = {{"state", "succeeded"}, {"localCandidateId", "L"}}}},
          {"L", {.members = {{"protocol", "udp"}, {"candidateType", "relay"}}}}}};
  // The callback holds the report by reference, so the report must live until both awaited calls
  // below are done.
  const StateSource source{"AUDIO_UPSTREAM", "tag", "label",
                           [&]() -> Task<std::optional<RtcStatsReport>> { co_return report; }};
  blockOn(addOndriLog(RECONNECT, INTERMEDIATE, IceConnectionState::Completed, source));
  blockOn(addOndriLog(RECONNECT, INTERMEDIATE, IceConnectionState::Connected, source));
  EXPECT_THAT(atTheEnd(), ElementsAre("0@0 VALIDATE FAILED denied", "0@0 VALIDATE FAILED OFFLINE",
                                      "0@0 RECONNECT INTERMEDIATE AUDIO_UPSTREAM UDP_RELAY_ICE_CONNECTED"));
}

}  // namespace
}  // namespace halvane::test
