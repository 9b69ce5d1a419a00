#pragma once

#include <atomic>
#include <string>
#include <vector>

#include <boost/json/object.hpp>

#include "standin/meeting_server.h"

namespace halvane::bench {

/// The stand-in with real media, and what the benchmarks ask of it.
class Server {
 public:
  Server();

  /// Each gives what a `Host` needs: the server's port and certificate, and a new user's credentials.
  boost::json::object inviteChair();
  boost::json::object inviteParticipant();
  /// Opens the meeting with a chair who has no client.
  void seatChair();

  /// Adds members who have joined. Only the next offer tells of them.
  void addMembers(int count);
  /// When the latest offer that lists the members began to leave.
  double rosterSentAt() const { return rosterSentAt_; }
  /// Tells the latest invited user of `count` changes among the added members, and gives the moment of the first.
  double pushStatusChanges(int count);

 private:
  boost::json::object invite(const standin::User& user);

  std::atomic<double> rosterSentAt_ = 0;
  standin::MeetingServer server_;
  std::string invitedId_;
  std::vector<std::string> members_;
};

}  // namespace halvane::bench
