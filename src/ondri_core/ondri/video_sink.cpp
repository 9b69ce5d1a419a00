#include <bit>
#include <cmath>
#include <mutex>
#include <utility>

#include <halvane/video_sink.h>

#include "ondri_core/connection/web_rtc.h"
#include "records/exported.h"
#include "runtime/clock.h"
#include "runtime/host_observable.h"
#include "support/slot.h"

namespace halvane {
namespace {

constexpr Duration kFade = 300ms;
constexpr ViewSize kIndicatorSize{32, 32};

std::uint64_t bitsOf(double number) {
  constexpr std::uint64_t kAnyNaN = 0x7FF8'0000'0000'0000;
  return std::isnan(number) ? kAnyNaN : std::bit_cast<std::uint64_t>(number);
}

std::uint32_t foldedBitsOf(double number) { return static_cast<std::uint32_t>(bitsOf(number) ^ bitsOf(number) >> 32); }

void setVideoOpacity(const VideoSinkUIDetails& views, double opacity, Duration fade) {
  views.localRenderView->setOpacity(opacity, fade);
  views.primaryRenderView->setOpacity(opacity, fade);
  views.cameraPreviewView->setOpacity(opacity, fade);
}

std::shared_ptr<VideoSinkDetails> snapshotOf(const std::string& streamId, const VideoSinkUIDetails& views) {
  return std::make_shared<VideoSinkDetails>(VideoSinkDetails{.streamId = streamId,
                                                             .localVideoView = views.localContainerView,
                                                             .primaryVideoVideo = views.primaryContainerView,
                                                             .secondaryVideoView = views.cameraPreviewView,
                                                             .dimensions = views.dimensions()});
}

}  // namespace

bool VideoSinkDimensions::operator==(const VideoSinkDimensions& other) const {
  return bitsOf(width) == bitsOf(other.width) && bitsOf(height) == bitsOf(other.height);
}

std::int32_t VideoSinkDimensions::hashCode() const {
  return static_cast<std::int32_t>(31 * foldedBitsOf(width) + foldedBitsOf(height));
}

std::string VideoSinkDimensions::toString() const {
  return fmt::format("Width: {}, Height: {}", textOf(width), textOf(height));
}

template struct ExportedRecords<VideoSinkDimensions>;

/// Hears the sizes of the first render view, which the host may keep longer than the other views.
struct VideoSinkUIDetails::Reports {
  void sizeChanged(ViewSize size) {
    dimensions.set(VideoSinkDimensions{size.width, size.height});
    if (const auto views = owner.lock()) {
      views->updateVisibility(true);
      views->activityIndicator->stopAnimating();
    }
  }

  std::weak_ptr<VideoSinkUIDetails> owner;
  Slot<std::optional<VideoSinkDimensions>> dimensions;
};

std::shared_ptr<VideoSinkUIDetails> VideoSinkUIDetails::create(std::string streamId, bool isScreenShare) {
  const auto reports = std::make_shared<Reports>();
  std::shared_ptr<VideoSinkUIDetails> views(new VideoSinkUIDetails(std::move(streamId), isScreenShare, reports));
  reports->owner = views;
  return views;
}

VideoSinkUIDetails::VideoSinkUIDetails(std::string id, bool screenShare, std::shared_ptr<Reports> reports)
    : streamId(std::move(id)),
      isScreenShare(screenShare),
      localRenderView(std::make_shared<VideoView>(std::bind_front(&Reports::sizeChanged, reports))),
      reports_(std::move(reports)) {
  if (isScreenShare) localContainerView->addChild(activityIndicator, kIndicatorSize);
  localContainerView->addChild(localRenderView);
  primaryContainerView->addChild(primaryRenderView);
  setVideoOpacity(*this, 0, 0ms);
}

VideoSinkUIDetails::~VideoSinkUIDetails() = default;

void VideoSinkUIDetails::updateVisibility(bool enable) const { setVideoOpacity(*this, enable ? 1 : 0, kFade); }

std::optional<VideoSinkDimensions> VideoSinkUIDetails::dimensions() const { return reports_->dimensions.get(); }

struct VideoSink::State {
  State(std::string id, bool screenShare)
      : streamId(std::move(id)),
        isScreenShare(screenShare),
        views(VideoSinkUIDetails::create(streamId, isScreenShare)) {}

  const std::string streamId;
  const bool isScreenShare;
  Slot<std::shared_ptr<VideoSinkUIDetails>> views;

  std::mutex mutex;
  Properties properties;
};

VideoSink::VideoSink(std::string streamId, const std::shared_ptr<RtpReceiver>&, bool isScreenShare)
    : state_(std::make_unique<State>(std::move(streamId), isScreenShare)) {}

VideoSink::~VideoSink() = default;

const std::string& VideoSink::streamId() const { return state_->streamId; }
bool VideoSink::isScreenShare() const { return state_->isScreenShare; }

VideoSink::Properties VideoSink::properties() const {
  const std::lock_guard lock(state_->mutex);
  return state_->properties;
}

void VideoSink::updateProperties(const std::function<void(Properties&)>& change) {
  const std::lock_guard lock(state_->mutex);
  change(state_->properties);
}

std::shared_ptr<VideoSinkUIDetails> VideoSink::uiDetails() const { return state_->views.get(); }

void VideoSink::setUiDetails(std::shared_ptr<VideoSinkUIDetails> details) {
  if (details) state_->views.set(std::move(details));
}

std::shared_ptr<VideoSinkDetails> VideoSink::getVideoSinkDetails() const {
  return snapshotOf(streamId(), *uiDetails());
}

void VideoSink::getVideoSinkDetails(std::function<void(std::shared_ptr<VideoSinkDetails>)> completion) const {
  onMainThread([id = streamId(), views = uiDetails(), completion = std::move(completion)] {
    if (completion) callHost([&] { completion(snapshotOf(id, *views)); });
  });
}

void VideoSink::hideVideoView(std::function<void(bool)> completion) const {
  mainThreadScope().launch([views = uiDetails(), completion = std::move(completion)]() -> Task<> {
    views->updateVisibility(false);
    co_await delay(kFade);
    if (completion) callHost([&] { completion(views->localRenderView->appearance().opacity == 0); });
  });
}

void VideoSink::updateVideoTrackState(bool enabled) const {
  onMainThread([views = uiDetails(), enabled] { views->updateVisibility(enabled); });
}

}  // namespace halvane
