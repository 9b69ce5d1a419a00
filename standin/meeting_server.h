#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/object.hpp>

#include "standin/https_server.h"
#include "standin/settings.h"

namespace halvane::platform {
class MediaEngine;
}

namespace halvane::standin {

class Conference;
class StunResponder;

inline constexpr std::string_view kBaseUrl = "https://meet.example.test";
/// Port 443 of these hosts must be connected to the server's port. The second is the messaging service's, unless the
/// client is told that the base URL is a custom domain.
inline constexpr std::array<std::string_view, 2> kHostNames{"meet.example.test", "tolm.example.test"};

struct MeetingOptions {
  ConferenceSettings conference;
  /// An engine of the server's own, without devices. With none, the server negotiates with placeholders, which suits
  /// a client on the scripted engine.
  std::shared_ptr<platform::MediaEngine> engine;
  /// Turn it off for long runs, whose memory would grow with every request.
  bool keepRequests = true;
  /// Hears each batch of the event log that a client uploads, on the server's thread.
  std::function<void(const boost::json::object& batch)> eventLogListener;
};

/// A conference, messaging and media server that holds one meeting on loopback. Any thread may call it. Callbacks run
/// on the server's thread: they may read from it and push, but must not wait for anything that needs the server.
class MeetingServer {
 public:
  using Text = std::function<void(const std::string&)>;

  explicit MeetingServer(MeetingOptions options = {});
  ~MeetingServer();

  /// Port, certificate and the requests received. Its one-time answers and later routes come before the meeting's,
  /// which is how a fault is injected; it also makes the server unreachable.
  HttpsServer& https() { return *https_; }
  std::string stunUrl() const;

  /// Invites a user, and tells those in the meeting.
  Credentials addUser(User user);
  /// Adds users who have joined without a client, and gives their ids. Nobody is told. The meeting starts if need be.
  std::vector<std::string> addMembers(int count, const User& user = {.name = "Member"});
  /// Counts an invited user as joined without a client, in the same way: a host, for a meeting that is already running.
  void seat(const std::string& userId);
  Member member(const std::string& userId) const;
  bool isActive() const;
  /// For what is sent from now on, bar the slots. Nobody is told.
  void configure(const std::function<void(ConferenceSettings&)>& change);

  /// Makes a REST call in a user's name, as if from that user's client; `path` follows the conference's address.
  /// It does not show among the requests.
  Response act(const std::string& userId, std::string method, const std::string& path,
               const boost::json::object& body = {});

  /// Sends any event, with "conferenceId" and "messageTime" added where it lacks them. The meeting does not change.
  void push(const std::string& userId, boost::json::object event);
  /// Sees every event on its way to a user, may change it, and drops it by returning false.
  void filterEvents(std::function<bool(const std::string& userId, boost::json::object& event)> filter);
  /// The id of the user's messaging session, or the empty text.
  std::string sessionOf(const std::string& userId) const;
  /// The user's open socket, to cut or silence it or to send it anything; null when there is none. A client that
  /// resumes its session gets the events that it missed.
  std::shared_ptr<WebSocket> socketOf(const std::string& userId) const;
  /// What clients asked over their sockets, which is their statistics reports.
  std::vector<boost::json::object> socketRequests() const;
  /// Plays a messaging session that the host runs itself: `deliver` gets the text of each event. Gives the session's
  /// id.
  std::string openMessaging(const std::string& userId, Text deliver);
  void closeMessaging(const std::string& userId);

  /// Plays the open data channel of a user who has joined on the scripted engine: `deliver` gets the packets of
  /// "receiveChannel", a slot map first.
  void openDataChannel(const std::string& userId, Text deliver);
  /// Hands in a packet of that user's "sendChannel".
  void receivePacket(const std::string& userId, const std::string& packet);
  /// Reports the user as speaking, as sound on the user's up-stream would.
  void reportSpeaking(const std::string& userId);

 private:
  template <class Work>
  auto onLoop(Work work) const;
  Member& known(const std::string& userId) const;

  std::unique_ptr<HttpsServer> https_;
  std::shared_ptr<Loop> loop_;
  std::unique_ptr<StunResponder> stun_;
  std::unique_ptr<Conference> conference_;
  std::vector<boost::json::object> socketRequests_;
};

}  // namespace halvane::standin
