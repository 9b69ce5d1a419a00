#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <halvane/record.h>
#include <halvane/vocabulary.h>

namespace halvane {

class VideoSink;
class VideoStreamTrack;
struct VideoSinkDetails;

/// One rendered video. The engine makes its views, and the host only places them. Equal when of the same objects.
struct HALVANE_EXPORT OndriMeetingVideo {
  std::shared_ptr<VideoStreamTrack> videoTrack;
  std::shared_ptr<VideoSinkDetails> videoSinkDetails;
  std::shared_ptr<VideoSink> videoSink;
  /// The video is a screen that a mobile device shares.
  bool isMobileScreenShare = false;
  bool mirrorVideo = false;

  bool operator==(const OndriMeetingVideo&) const = default;
};

/// A member of the meeting as the host shows it. A shared screen is a member of its own, with `SCREEN_SHARE` as view.
struct HALVANE_EXPORT OndriMeetingsMember {
  std::string ondriUserId = "QV_";
  std::optional<std::string> name;
  ViewType viewType = ViewType::USER;
  MemberType memberType = MemberType::SILENT;
  MemberRole role = MemberRole::NONE;
  bool audioEnabled = true;
  /// The member may not unmute.
  bool enableAudioRestricted = false;
  bool videoEnabled = true;
  bool speaking = false;
  std::optional<std::string> stageStreamId;
  std::optional<std::string> gridStreamId;
  std::optional<OndriMeetingVideo> meetingVideo;
  bool ringing = false;
  bool isInSpotlight = false;
  bool isGuest = isGuestUserId(ondriUserId);

  bool operator==(const OndriMeetingsMember&) const = default;
};

/// A member's request to join or to speak.
struct HALVANE_EXPORT OndriMeetingRequest {
  std::string ondriUserId;
  std::optional<std::string> name;
  RequestType requestType = RequestType::NONE;
  bool isGuest = isGuestUserId(ondriUserId);

  bool operator==(const OndriMeetingRequest&) const = default;
};

/// One page of the grid.
struct HALVANE_EXPORT PageDetail {
  /// Pages count from 1.
  std::int32_t pageNumber = 1;
  std::vector<OndriMeetingsMember> members;

  bool operator==(const PageDetail&) const = default;
};

}  // namespace halvane
