#include <atomic>
#include <map>
#include <mutex>
#include <utility>

#include <halvane/media_track.h>

#include "meetingsclient/domain/result.h"
#include "ondri_core/connection/capture_controller.h"
#include "ondri_core/connection/web_rtc.h"
#include "runtime/host_observable.h"
#include "support/slot.h"

namespace halvane {

/// Keeps the camera and the sink's views in step with the track. Whether the camera should run is decided under the
/// same lock as its start or stop, so that the last change of the track wins on whichever threads they come.
class VideoStreamTrack::Presenter : public std::enable_shared_from_this<Presenter> {
 public:
  Presenter(std::shared_ptr<platform::VideoTrack> ios, std::shared_ptr<VideoCaptureController> controller)
      : ios_(std::move(ios)),
        controller_(std::move(controller)),
        camera_(dynamic_cast<CameraVideoCaptureController*>(controller_.get())) {}

  void addSink(std::shared_ptr<VideoSink> sink) {
    auto renderer = ios_->addSink([views = sink->uiDetails()](const VideoFrame& frame) {
      views->localRenderView->render(frame);
      views->primaryRenderView->render(frame);
    });
    {
      const std::lock_guard lock(mutex_);
      renderers_[sink].swap(renderer);
    }
    videoSink_.set(std::move(sink));
    // The camera may have started before the sink came.
    if (controller_) onMainThread(whileAlive([](Presenter& self) { self.updateViews(); }));
  }

  void removeSink(const std::shared_ptr<VideoSink>& sink) {
    const std::lock_guard lock(mutex_);
    renderers_.erase(sink);
  }

  std::optional<bool> isFrontCam() {
    const std::lock_guard lock(mutex_);
    return camera_ ? camera_->isFrontCam() : std::nullopt;
  }

  void begin() {
    if (controller_) onMainThread(whileAlive([](Presenter& self) { self.attempt([&] { self.startIfOn({}); }); }));
  }

  Result<> startCapturer(PreviewCallback onPreview) {
    if (!controller_) return Result<>::success();
    return attempt([&] { controller_->startCapture(showing(std::move(onPreview))); });
  }

  Result<> switchCamera(const std::optional<std::string>& deviceId) {
    if (!camera_) return Result<>::success();
    return attempt([&] {
      deviceId ? camera_->selectDevice(*deviceId) : camera_->selectOppositePosition();
      startIfOn({});
    });
  }

  Result<> switchCamera(CameraPosition position, PreviewCallback onPreview) {
    if (!camera_) return Result<>::success();
    return attempt([&] {
      const auto onStarted = showing(std::move(onPreview));
      if (camera_->selectPosition(position)) return camera_->startCapture(onStarted);
      onMainThread([onStarted] { onStarted(nullptr); });
    });
  }

  Result<> turnOn() {
    if (!controller_) return Result<>::success();
    const auto fadeIn = whileAlive([](Presenter& self) {
      // Not queued once more, or it could overtake the hiding of a track that is disabled meanwhile.
      if (const auto sink = self.videoSink_.get(); sink && self.isOn()) sink->uiDetails()->updateVisibility(true);
    });
    return attempt([&] { startIfOn([fadeIn](const auto&) { fadeIn(); }); });
  }

  /// The camera runs on while the views fade out.
  void turnOff() {
    const auto stop = whileAlive([](Presenter& self) {
      const std::lock_guard lock(self.mutex_);
      if (self.controller_ && !self.isOn()) self.controller_->stopCapture();
    });
    const auto sink = videoSink_.get();
    if (!sink) return stop();
    sink->hideVideoView([stop](bool) { stop(); });
  }

  void end() {
    isEnded_ = true;
    turnOff();
  }

 private:
  bool isOn() const { return !isEnded_ && ios_->enabled(); }

  /// Work that waits for its turn must not keep the camera of a dropped track running.
  std::function<void()> whileAlive(std::function<void(Presenter&)> work) {
    return [weak = weak_from_this(), work = std::move(work)] {
      if (const auto self = weak.lock()) work(*self);
    };
  }

  /// Runs `change` under the lock, and logs its failure outside it.
  Result<> attempt(const std::function<void()>& change) {
    auto result = buildOndriMeetingsClientResult([&] {
      const std::lock_guard lock(mutex_);
      change();
    });
    if (result.error()) logCaptureFailure(result.error()->message.value_or(""));
    return result;
  }

  /// Under the lock.
  void startIfOn(PreviewCallback onPreview) {
    if (isOn()) return controller_->startCapture(showing(std::move(onPreview)));
    controller_->prepareCapture();
    onMainThread(whileAlive([](Presenter& self) { self.updateViews(); }));
  }

  /// What follows a start of the camera.
  VideoCaptureController::OnStarted showing(PreviewCallback onPreview) {
    return [weak = weak_from_this(), onPreview = std::move(onPreview)](CaptureSession session) {
      std::shared_ptr<View> preview;
      if (const auto self = weak.lock()) {
        self->previewed_ = session;
        preview = self->updateViews();
      }
      if (onPreview) callHost([&] { onPreview(preview); });
    };
  }

  /// On the main thread. Returns the camera preview, if there is a sink.
  std::shared_ptr<View> updateViews() {
    const auto sink = videoSink_.get();
    if (!sink) return nullptr;
    const auto views = sink->uiDetails();
    const bool mirrored = isFrontCam().value_or(false);
    views->localRenderView->setMirrored(mirrored);
    views->primaryRenderView->setMirrored(mirrored);
    views->cameraPreviewView->setCaptureSession(previewed_.lock());
    return views->cameraPreviewView;
  }

  const std::shared_ptr<platform::VideoTrack> ios_;
  std::atomic<bool> isEnded_ = false;
  Slot<std::shared_ptr<VideoSink>> videoSink_;
  /// Used on the main thread only.
  CaptureSession::weak_type previewed_;

  /// Guards the controller and the renderers.
  std::mutex mutex_;
  const std::shared_ptr<VideoCaptureController> controller_;
  CameraVideoCaptureController* const camera_;
  std::map<std::shared_ptr<VideoSink>, platform::Attachment> renderers_;
};

std::shared_ptr<VideoStreamTrack> VideoStreamTrack::create(std::shared_ptr<platform::VideoTrack> ios,
                                                           std::shared_ptr<VideoCaptureController> controller) {
  return std::shared_ptr<VideoStreamTrack>(new VideoStreamTrack(std::move(ios), std::move(controller)));
}

VideoStreamTrack::VideoStreamTrack(std::shared_ptr<platform::VideoTrack> ios,
                                   std::shared_ptr<VideoCaptureController> controller)
    : MediaStreamTrack(ios), presenter_(std::make_shared<Presenter>(std::move(ios), std::move(controller))) {
  presenter_->begin();
}

VideoStreamTrack::~VideoStreamTrack() = default;

void VideoStreamTrack::addSink(std::shared_ptr<VideoSink> sink) {
  if (sink) presenter_->addSink(std::move(sink));
}

void VideoStreamTrack::removeSink(const std::shared_ptr<VideoSink>& sink) { presenter_->removeSink(sink); }

Result<> VideoStreamTrack::startCapturer(PreviewCallback onPreview) {
  return presenter_->startCapturer(std::move(onPreview));
}

Result<> VideoStreamTrack::switchCamera(const std::optional<std::string>& deviceId) {
  return presenter_->switchCamera(deviceId);
}

Result<> VideoStreamTrack::switchCamera(CameraPosition position, PreviewCallback onPreview) {
  return presenter_->switchCamera(position, std::move(onPreview));
}

std::optional<bool> VideoStreamTrack::isFrontCam() const { return presenter_->isFrontCam(); }

void VideoStreamTrack::onSetEnabled(bool enabled) {
  if (!enabled) return presenter_->turnOff();
  dataOrThrow(presenter_->turnOn());
}

void VideoStreamTrack::onStop() { presenter_->end(); }

}  // namespace halvane
