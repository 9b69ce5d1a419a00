#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include <halvane/video_sink.h>

#include "platform/sql/connection.h"
#include "tests/meetingsclient/fixture/test_meeting.h"

// What the tests of a session's life look at, and tamper with.
namespace halvane::test {

using standin::pathEndsWith;
using standin::textAt;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;
using testing::UnorderedElementsAre;
using Members = std::vector<OndriMeetingsMember>;

inline standin::Response refusal() {
  return standin::Response::json(R"({"error":"unavailable","message":"Try later","code":7})", 503);
}

/// Waits until `count` such requests have arrived, and gives the body of the last of them.
inline boost::json::object awaitBody(TestMeeting& meeting, const std::string& suffix, std::size_t count = 1) {
  if (!eventually([&] { return meeting.requests(suffix).size() >= count; })) {
    throw std::runtime_error("Too few requests to " + suffix);
  }
  return meeting.bodies(suffix).at(count - 1);
}

/// The "connection_type" of each such request so far.
inline std::vector<std::string> connectionTypes(TestMeeting& meeting, const std::string& suffix) {
  std::vector<std::string> types;
  for (const auto& body : meeting.bodies(suffix)) types.push_back(textAt(body, "connection_type"));
  return types;
}

/// Lets time pass, and then the requests that this caused arrive: a later call has been there and back.
inline void advanceAndFlush(TestMeeting& meeting, Duration step) {
  meeting.clock->advance(step);
  meeting.call(&Client::getMeetingState);
}

inline void dropEvents(TestMeeting& meeting, std::string opr) {
  meeting.server.filterEvents([opr](const auto&, auto& event) { return textAt(event, "opr") != opr; });
}

/// Waits for the event log's last upload, and gives its entries as "START INITIATED" and the like.
inline std::vector<std::string> uploadedEvents(TestMeeting& meeting) {
  std::vector<std::string> events;
  const auto upload = awaitBody(meeting, "/clientlogs");
  for (const auto& entry : upload.at("eventslog").as_array()) {
    events.push_back(textAt(entry.as_object(), "subcategory") + " " + textAt(entry.as_object(), "message"));
  }
  return events;
}

inline platform::SqliteConnection openStore(const TestMeeting& meeting) {
  return platform::SqliteConnection(meeting.platform.directory() / "databases" / "ondri_meetings_database.db");
}

/// Makes each later "INSERT", "UPDATE" or "DELETE" of a member fail.
inline void breakStore(const TestMeeting& meeting, const std::string& statement) {
  openStore(meeting).run("CREATE TRIGGER broken" + statement + " BEFORE " + statement +
                         " ON MeetingsMemberEntity BEGIN SELECT RAISE(ABORT, 'The disk is full'); END");
}

inline int storedMembers(const TestMeeting& meeting) {
  int rows = 0;
  openStore(meeting).run({.text = "SELECT * FROM MeetingsMemberEntity"}, [&](const auto&) { ++rows; });
  return rows;
}

inline bool isMicrophoneOn(const TestMeeting& meeting) {
  return meeting.engine->log().microphones.back().track->enabled();
}

/// A camera runs on while its picture fades out, so this lets that time pass.
inline bool isCameraOn(const TestMeeting& meeting) {
  meeting.clock->advance(300ms);
  EXPECT_LE(meeting.engine->runningCapturers(), 1);
  return meeting.engine->runningCapturers() > 0;
}

inline bool hasReleasedMedia(const TestMeeting& meeting) {
  return meeting.engine->runningCapturers() == 0 &&
         std::ranges::all_of(meeting.engine->connections(), &ScriptedConnection::closed);
}

inline std::vector<std::string> idsOf(const Members& members) {
  std::vector<std::string> ids;
  for (const auto& member : members) ids.push_back(member.ondriUserId);
  return ids;
}

/// Another user joins with a messaging session, and so gets a place on the stage. Gives the user's id.
inline std::string joinAs(TestMeeting& meeting, standin::User user) {
  const auto id = meeting.server.addUser(std::move(user)).userId;
  meeting.server.openMessaging(id, [](const std::string&) {});
  const auto unmuted = standin::mutedIs(false);
  meeting.server.act(id, "PUT", "/join", {{"member_type", "active"}, {"audio", unmuted}, {"video", unmuted}});
  return id;
}

class OnEachChannel : public testing::TestWithParam<Messaging> {
 public:
  static auto channels() { return testing::Values(Messaging::Socket, Messaging::Polling, Messaging::HostSession); }
  static std::string nameOf(const testing::TestParamInfo<Messaging>& info) {
    return std::array{"Socket", "Polling", "HostSession"}.at(info.index);
  }
};

}  // namespace halvane::test
