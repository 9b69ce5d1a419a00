#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <halvane/media_track.h>

namespace halvane {

/// Tracks under one stream id.
struct MediaStream {
  std::string id;
  /// In the order in which they were added.
  std::vector<std::shared_ptr<MediaStreamTrack>> tracks;

  void addTrack(std::shared_ptr<MediaStreamTrack> track) { tracks.push_back(std::move(track)); }

  /// The first track with that id, or null.
  std::shared_ptr<MediaStreamTrack> getTrackById(std::string_view trackId) const {
    const auto found = std::ranges::find(tracks, trackId, &MediaStreamTrack::id);
    return found == tracks.end() ? nullptr : *found;
  }
};

}  // namespace halvane
