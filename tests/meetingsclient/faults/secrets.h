#pragma once

#include <string>
#include <string_view>

#include "tests/meetingsclient/fixture/test_meeting.h"

namespace halvane::test {

/// Fails the test if `text` holds a credential of the stand-in (its tokens, "xa" and TURN values among them), a line
/// of an SDP or a candidate.
inline void expectNoSecretIn(std::string_view text) {
  for (const auto mark : std::initializer_list<std::string_view>{
           standin::kSecretPrefix, "a=ice-pwd", "a=fingerprint", "a=msid", "m=audio", "m=video", "m=application",
           "candidate:", " typ host", " typ srflx", " typ relay"}) {
    EXPECT_EQ(text.find(mark), text.npos) << '"' << mark << "\" shows in: " << text;
  }
}

/// The same, for every line of both loggers, every upload of the event log and every statistics report so far.
inline void expectNoSecretLeft(TestMeeting& meeting) {
  for (const auto& line : meeting.logs.lines()) expectNoSecretIn(line.message);
  for (const auto& upload : meeting.requests("/clientlogs")) expectNoSecretIn(upload.body);
  for (const auto& report : meeting.server.socketRequests()) expectNoSecretIn(boost::json::serialize(report));
}

}  // namespace halvane::test
