/*
 * Keeps a tree of views whose appearance can be observed, and carries video frames to the view
 * that shows them. A size set on a view runs down to the children that fill it, with locks taken
 * from parent to child. Frames enter through `render` on the sender's thread, while size reports
 * and observed frames are delivered on the main thread. A camera preview looks for a video view in
 * its own tree and feeds it through a sink.
 */
#include <mutex>
#include <utility>

#include <halvane/view.h>

#include "platform/media/camera.h"
#include "runtime/host_observable.h"
#include "runtime/value.h"
#include "support/slot.h"

namespace halvane {

struct View::State {
  struct Child {
    std::shared_ptr<View> view;
    bool fillsParent = false;
  };

  Value<ViewAppearance> appearance;
  /// Held across a whole layout, so that a child never keeps an older size than its parent's.
  std::mutex layout;
  std::vector<Child> children;
};

View::View() : state_(std::make_unique<State>()) {}
// Defined here, where `State` is complete, as `unique_ptr` needs to delete it.
View::~View() = default;

ViewAppearance View::appearance() const { return state_->appearance.get(); }
Observable<ViewAppearance> View::observeAppearance() const { return observableOf(state_->appearance.stream()); }

void View::setOpacity(double opacity, std::chrono::milliseconds fade) {
  state_->appearance.update([&](ViewAppearance& appearance) {
    // A repeated opacity keeps the earlier fade: after a change to 0 over 200 ms, setting 0 again
    // with no fade leaves 200 in place.
    if (std::exchange(appearance.opacity, opacity) != opacity) appearance.fade = fade;
  });
}

void View::setMirrored(bool mirrored) {
  state_->appearance.update([&](ViewAppearance& appearance) { appearance.mirrored = mirrored; });
}

void View::setSize(ViewSize size) {
  const std::lock_guard lock(state_->layout);
  state_->appearance.update([&](ViewAppearance& appearance) { appearance.size = size; });
  for (const auto& child : state_->children) {
    if (child.fillsParent) child.view->setSize(size);
  }
}

void View::addChild(std::shared_ptr<View> child, std::optional<ViewSize> fixedSize) {
  if (!child) return;
  const std::lock_guard lock(state_->layout);
  // Sized under the lock and before it joins the list, so no `setSize` of the parent can fall
  // between.
  child->setSize(fixedSize.value_or(appearance().size));
  state_->children.push_back({.view = std::move(child), .fillsParent = !fixedSize});
}

std::vector<std::shared_ptr<View>> View::children() const {
  std::vector<std::shared_ptr<View>> views;
  const std::lock_guard lock(state_->layout);
  for (const auto& child : state_->children) views.push_back(child.view);
  return views;
}

std::shared_ptr<VideoView> View::videoView() {
  if (auto self = std::dynamic_pointer_cast<VideoView>(shared_from_this())) return self;
  // Depth first, over a copy from `children`, so no layout lock is held on the way down.
  for (const auto& child : children()) {
    if (auto found = child->videoView()) return found;
  }
  return nullptr;
}

struct VideoView::Picture {
  const std::function<void(ViewSize)> onSizeChanged;
  Slot<ViewSize> size;
  Value<std::shared_ptr<const VideoFrame>> frame{nullptr};
};

VideoView::VideoView(std::function<void(ViewSize)> onVideoSizeChanged)
    : picture_(std::make_unique<Picture>(std::move(onVideoSizeChanged))) {}

VideoView::~VideoView() = default;

Observable<VideoFrame> VideoView::frames() const {
  const auto showing = picture_->frame.stream().filterMap(
      [](const std::shared_ptr<const VideoFrame>& frame) { return frame ? std::optional(*frame) : std::nullopt; });
  // Read on the main thread itself, so that a frame wakes one thread and is the latest when it gets there.
  return observableOf(showing, Executor::mainThread());
}

// Runs on the decoder's or the camera's thread, under the media engine's locks, so it calls nobody from here.
void VideoView::render(const VideoFrame& frame) {
  ViewSize size{static_cast<double>(frame.width), static_cast<double>(frame.height)};
  // A quarter turn swaps the sides: 1280x720 at 90 degrees is reported as 720x1280, while at 180
  // it stays 1280x720.
  if (frame.rotation % 180 != 0) std::swap(size.width, size.height);
  if (picture_->onSizeChanged && picture_->size.exchange(size) != size) {
    // Takes a copy of the callback and not the view, which may be gone when the main thread gets
    // here.
    Executor::mainThread().post([report = picture_->onSizeChanged, size] { report(size); });
  }
  picture_->frame.set(std::make_shared<const VideoFrame>(frame));
}

struct CameraPreviewView::Feed {
  Slot<platform::Attachment> attachment;
};

CameraPreviewView::CameraPreviewView() : feed_(std::make_unique<Feed>()) {}
CameraPreviewView::~CameraPreviewView() = default;

void CameraPreviewView::setCaptureSession(const std::shared_ptr<platform::CameraCapturer>& session) {
  // The sink holds the view weakly, so a session cannot keep it alive. The view is chosen once per
  // call: if the tree has none now, the frames are dropped even if one is added later.
  const std::weak_ptr weak = videoView();
  const auto show = [weak](const VideoFrame& frame) {
    if (const auto view = weak.lock()) view->render(frame);
  };
  feed_->attachment.set(session ? session->addSink(show) : nullptr);
}

}  // namespace halvane
