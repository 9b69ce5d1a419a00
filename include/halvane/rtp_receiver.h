#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include <halvane/export.h>
#include <halvane/rtp_parameters.h>

namespace halvane {

namespace platform {
class RtpReceiver;
}

class MediaStreamTrack;

class HALVANE_EXPORT RtpHeaderCallback {
 public:
  virtual ~RtpHeaderCallback() = default;
  virtual void onRtpHeaderReceived(std::int64_t sequenceNumber, std::int64_t timestamp, std::int64_t rtpTimestamp,
                                   std::int64_t ssrc, std::int64_t csrc) = 0;
};

/// How a remote track is received. From any thread.
class HALVANE_EXPORT RtpReceiver {
 public:
  RtpReceiver(std::shared_ptr<platform::RtpReceiver> native, std::shared_ptr<MediaStreamTrack> track)
      : native_(std::move(native)), track_(std::move(track)) {}

  std::string id() const;
  /// Asks the media engine anew, and waits for it.
  RtpParameters parameters() const;
  /// May be null.
  const std::shared_ptr<MediaStreamTrack>& track() const { return track_; }
  const std::shared_ptr<platform::RtpReceiver>& native() const { return native_; }

  /// The callback is neither kept nor called: the media engine reports no headers.
  void setRtpHeaderCallback(const std::shared_ptr<RtpHeaderCallback>&) const {}

 private:
  std::shared_ptr<platform::RtpReceiver> native_;
  std::shared_ptr<MediaStreamTrack> track_;
};

}  // namespace halvane
