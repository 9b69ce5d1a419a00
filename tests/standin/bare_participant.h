#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <halvane/webrtc.h>

#include "platform/media/media_engine.h"
#include "standin/json.h"
#include "standin/loop.h"
#include "standin/meeting_server.h"

namespace halvane::test {

/// The least that a client must do to exchange media with the stand-in, straight on a real media engine.
class BareParticipant {
 public:
  struct Seen {
    /// The brightness of the latest picture's corner, by stream id.
    std::map<std::string, int> brightness;
    std::set<std::string> loudStreams;
    /// The latest document of the data channel with each key.
    std::map<std::string, std::string> documents;
    bool reflexiveCandidate = false;
    int answers = 0;
  };

  BareParticipant(standin::MeetingServer& server, standin::User user);
  ~BareParticipant();

  void enter(std::string method, const std::string& path);
  /// Offers "audio", "video", "screen" or "datachannel" on a new connection. A picture is all of this brightness.
  void publish(const std::string& type, std::uint8_t brightness = 0, const std::string& offerType = "init");
  void restartIce(const std::string& type, std::uint8_t brightness);
  /// Sends the next picture of each video up-stream.
  void tick();
  void subscribe(const std::string& userId, int gridSlot);

  Seen seen() const;

  const std::string id;

 private:
  struct Link;

  Link& open(const std::string& type, bool up);
  void handle(const boost::json::object& event);
  void answer(const std::string& type, const boost::json::object& offer);
  platform::CompletionWith<SessionDescription> describer(Link& link);
  void sendDescription(Link& link, const std::string& candidate);

  standin::MeetingServer& server_;
  const std::shared_ptr<standin::Loop> loop_ = std::make_shared<standin::Loop>();
  const std::shared_ptr<standin::Monitor<Seen>> seen_ = std::make_shared<standin::Monitor<Seen>>();
  const std::shared_ptr<platform::MediaEngine> engine_ = createWebRtcEngine(syntheticDevices());
  /// Replaced links stay, so that a late callback finds its own.
  std::vector<std::unique_ptr<Link>> links_;
  std::map<std::pair<std::string, bool>, Link*> current_;
  boost::json::array gridSsrcs_;
};

}  // namespace halvane::test
