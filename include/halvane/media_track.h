#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <halvane/media_kinds.h>
#include <halvane/meeting.h>
#include <halvane/observable.h>
#include <halvane/record.h>
#include <halvane/result.h>
#include <halvane/video_sink.h>

namespace halvane {

namespace platform {
class AudioTrack;
class Track;
class VideoTrack;
}  // namespace platform

class VideoCaptureController;

struct HALVANE_EXPORT MediaStreamTrackState {
  enum class Kind { Live, Ended };

  Kind kind = Kind::Live;
  bool muted = false;

  MediaStreamTrackState mute() const { return {kind, true}; }
  MediaStreamTrackState unmute() const { return {kind, false}; }
  std::string toString() const;

  bool operator==(const MediaStreamTrackState&) const = default;
};

/// A local or remote track. Any thread may call any operation, also after the session has ended. Tracks are held by
/// `std::shared_ptr` and compare by identity.
class HALVANE_EXPORT MediaStreamTrack : public std::enable_shared_from_this<MediaStreamTrack> {
 public:
  /// An `AudioStreamTrack`, or a `VideoStreamTrack` without a camera. Throws for null.
  static std::shared_ptr<MediaStreamTrack> createCommon(std::shared_ptr<platform::Track> ios);
  virtual ~MediaStreamTrack();

  std::string id() const;
  MediaStreamTrackKind kind() const;
  /// "microphone" or "camera", by the kind alone.
  std::string label() const;

  bool enabled() const;
  /// A disabled track carries silence or black, and its camera is off. Fails when enabling finds no camera or format;
  /// the track is enabled all the same.
  Result<> setEnabled(bool enabled);

  Observable<MediaStreamTrackState> state() const;
  MediaStreamTrackState currentState() const;
  /// Changes only the flag in the state, not what is sent.
  void setMute(bool muted);
  /// Ends the track for good.
  void stop();

  /// The media engine's track.
  const std::shared_ptr<platform::Track>& ios() const { return ios_; }

 protected:
  explicit MediaStreamTrack(std::shared_ptr<platform::Track> ios);

  virtual void onSetEnabled(bool enabled) = 0;
  virtual void onStop() = 0;

 private:
  struct StateHolder;

  const std::shared_ptr<platform::Track> ios_;
  const std::unique_ptr<StateHolder> state_;
};

class HALVANE_EXPORT AudioStreamTrack final : public MediaStreamTrack {
 public:
  explicit AudioStreamTrack(std::shared_ptr<platform::AudioTrack> ios);

 private:
  void onSetEnabled(bool) override {}
  void onStop() override {}
};

/// The camera operations succeed without effect on a remote track and a screen share. A camera that fails to start is
/// reported to the client logger.
class HALVANE_EXPORT VideoStreamTrack final : public MediaStreamTrack {
 public:
  /// Gets the sink's camera preview, or null when there is no sink. Runs on the main thread.
  using PreviewCallback = std::function<void(std::shared_ptr<View>)>;

  /// With a controller, the track chooses its camera in a task of the main thread, and starts it if the track is live
  /// and enabled then.
  static std::shared_ptr<VideoStreamTrack> create(std::shared_ptr<platform::VideoTrack> ios,
                                                  std::shared_ptr<VideoCaptureController> controller = {});
  ~VideoStreamTrack() override;

  /// Renders into the sink's views. The sink that was added last is also hidden, shown and mirrored with the track,
  /// even after it is removed.
  void addSink(std::shared_ptr<VideoSink> sink);
  void removeSink(const std::shared_ptr<VideoSink>& sink);

  /// Starts the camera, whatever the track's state. Fails when no camera or format fits.
  Result<> startCapturer(PreviewCallback onPreview = {});
  /// Changes to the camera with that id, or else to one that faces the other way, and fails when there is none. The
  /// camera is started only if the track is live and enabled.
  Result<> switchCamera(const std::optional<std::string>& deviceId = {});
  /// Starts a camera at that position, whatever the track's state. Without one, only the preview is cleared.
  Result<> switchCamera(CameraPosition position, PreviewCallback onPreview = {});
  /// Absent until a camera is chosen.
  std::optional<bool> isFrontCam() const;
  /// Has no effect: the format is chosen when the track is made.
  void changeCaptureFormat(const VideoCaptureSpec&) {}

 private:
  class Presenter;
  VideoStreamTrack(std::shared_ptr<platform::VideoTrack> ios, std::shared_ptr<VideoCaptureController> controller);

  void onSetEnabled(bool enabled) override;
  void onStop() override;

  const std::shared_ptr<Presenter> presenter_;
};

}  // namespace halvane
