/*
 * Shares each open camera among the capturers that ask for it. A Capturer posts its starts and
 * stops to one thread, which alone changes open_ and each feed's request, so these need no lock.
 * Frames arrive on the camera's thread, where OpenCamera passes them to the source and previews of
 * each feed. The first feed opens a camera and the last one to leave closes it.
 */
#include "webrtc/devices/cameras.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "platform/media/fan_out.h"

namespace halvane::binding {

/// Where the frames of one capturer go.
struct Cameras::Feed {
  std::shared_ptr<VideoSource> source;
  platform::FanOut<VideoFrame> previews;
  // Empty while stopped. It is set only after a camera was joined or opened, so a failed start
  // leaves the feed stopped.
  std::optional<platform::CaptureRequest> running;
};

class Cameras::OpenCamera {
 public:
  OpenCamera(const CameraDriver& driver, const platform::CaptureRequest& request, std::shared_ptr<Feed> first)
      : feeds_{std::move(first)}, device_(driver.open(request, [this](const VideoFrame& frame) { deliver(frame); })) {}

  void add(std::shared_ptr<Feed> feed) {
    const std::scoped_lock lock(mutex_);
    feeds_.push_back(std::move(feed));
  }

  /// Whether any is left.
  bool remove(const std::shared_ptr<Feed>& feed) {
    const std::scoped_lock lock(mutex_);
    std::erase(feeds_, feed);
    return !feeds_.empty();
  }

 private:
  void deliver(const VideoFrame& frame) {
    std::unique_lock lock(mutex_);
    // Sinks run on a copy, without the lock, so a slow one does not hold up add() or remove(). A
    // feed just removed may still get this frame.
    const auto feeds = feeds_;
    lock.unlock();

    for (const auto& feed : feeds) {
      // Two capturers may feed one source. Only the first feed with that source pushes the frame,
      // so it arrives once, while the previews of both get it.
      if (*std::ranges::find(feeds, feed->source, &Feed::source) == feed) feed->source->pushFrame(frame);
      feed->previews(frame);
    }
  }

  std::mutex mutex_;
  std::vector<std::shared_ptr<Feed>> feeds_;
  // Last, so that the list and mutex exist before the first frame, and the camera's thread has
  // ended before they go.
  const std::shared_ptr<void> device_;
};

class Cameras::Capturer final : public platform::CameraCapturer {
 public:
  Capturer(Cameras& cameras, std::shared_ptr<VideoSource> source) : cameras_(cameras) {
    feed_->source = std::move(source);
  }

  ~Capturer() override { stop(); }

  void start(platform::CaptureRequest request, platform::Completion done) override {
    cameras_.thread_->PostTask(
        [&cameras = cameras_, feed = feed_, request = std::move(request), done = std::move(done)] {
          std::optional<platform::MediaError> failure;
          try {
            cameras.start(feed, request);
          } catch (const std::exception& error) {
            failure = {error.what()};
          }
          done(std::move(failure));
        });
  }

  void stop() override {
    // The task holds the feed itself, since the capturer may be gone when it runs.
    cameras_.thread_->PostTask([&cameras = cameras_, feed = feed_] { cameras.stop(feed); });
  }

  platform::Attachment addSink(platform::FrameSink sink) override { return feed_->previews.add(std::move(sink)); }

 private:
  Cameras& cameras_;
  const std::shared_ptr<Feed> feed_ = std::make_shared<Feed>();
};

Cameras::Cameras(std::unique_ptr<CameraDriver> driver) : driver_(std::move(driver)), thread_(rtc::Thread::Create()) {
  thread_->SetName("media-cameras", nullptr);
  if (!thread_->Start()) throw std::runtime_error("The media engine cannot start its threads");
}

Cameras::~Cameras() {
  // Stopping the thread would drop the tasks that wait, and with them their completions.
  thread_->BlockingCall([] {});
}

std::vector<platform::Camera> Cameras::list() const {
  return driver_ ? driver_->cameras() : std::vector<platform::Camera>{};
}

std::unique_ptr<platform::CameraCapturer> Cameras::capturerFor(std::shared_ptr<VideoSource> source) {
  return std::make_unique<Capturer>(*this, std::move(source));
}

void Cameras::start(const std::shared_ptr<Feed>& feed, const platform::CaptureRequest& request) {
  if (feed->running == request) return;
  stop(feed);

  // A camera already open keeps its format: if one feed opened it at 1280x720, another that asks
  // for 640x360 gets 1280x720 too.
  if (const auto shared = open_.find(request.cameraId); shared != open_.end()) {
    shared->second.add(feed);
  } else if (std::ranges::count(list(), request.cameraId, &platform::Camera::id) > 0) {
    // Without a driver list() is empty, so driver_ is set here. If opening throws, no entry stays
    // in the map.
    open_.try_emplace(request.cameraId, *driver_, request, feed);
  } else {
    throw std::runtime_error("There is no camera " + request.cameraId);
  }
  feed->running = request;
}

void Cameras::stop(const std::shared_ptr<Feed>& feed) {
  const auto request = std::exchange(feed->running, std::nullopt);
  if (request && !open_.at(request->cameraId).remove(feed)) open_.erase(request->cameraId);
}

}  // namespace halvane::binding
