#include "ondri_core/connection/media_devices.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include "ondri_core/connection/capture_controller.h"
#include "ondri_core/connection/video_sources.h"
#include "ondri_core/connection/web_rtc.h"

namespace halvane {
namespace {

using Engine = std::shared_ptr<platform::MediaEngine>;

std::shared_ptr<MediaStreamTrack> microphoneTrack(const Engine& engine, const AudioTrackConstraints& wanted) {
  return std::make_shared<AudioStreamTrack>(
      engine->createMicrophoneTrack(wanted.trackId.value_or(""), {.echoCancellation = wanted.echoCancellation,
                                                                  .autoGainControl = wanted.autoGainControl,
                                                                  .noiseSuppression = wanted.noiseSuppression}));
}

std::shared_ptr<MediaStreamTrack> cameraTrack(const Engine& engine, const VideoTrackConstraints& wanted) {
  const auto source = CustomVideoSourceManager::videoSource();
  return VideoStreamTrack::create(
      engine->createVideoTrack(wanted.trackId.value_or(""), source),
      std::make_shared<CameraVideoCaptureController>(engine, wanted, engine->createCameraCapturer(source)));
}

std::shared_ptr<MediaStreamTrack> screenTrack(const Engine& engine, const ScreenShareTrackConstraints& wanted) {
  return VideoStreamTrack::create(
      engine->createVideoTrack(wanted.trackId.value_or(""), ScreenShareVideoSourceManager::videoSource()));
}

}  // namespace

MediaStream MediaDevices::getUserMedia(const std::function<void(MediaStreamConstraintsBuilder&)>& settings) {
  MediaStreamConstraintsBuilder builder;
  settings(builder);
  const auto& [audio, video, screenShare] = builder.constraints;

  const auto engine = WebRtc::peerConnectionFactory();
  MediaStream stream{.id = to_string(boost::uuids::random_generator()())};
  if (audio) stream.addTrack(microphoneTrack(engine, *audio));
  if (video) stream.addTrack(cameraTrack(engine, *video));
  if (screenShare) stream.addTrack(screenTrack(engine, *screenShare));
  return stream;
}

MediaStream MediaDevices::getUserMedia(const UserMediaRequest& request) {
  const auto sized = [&](auto& picture) {
    picture.height = request.spec.height;
    picture.width = request.spec.width;
    picture.frameRate = request.spec.fps;
  };
  return getUserMedia([&](MediaStreamConstraintsBuilder& builder) {
    if (request.audio) {
      builder.audio(request.trackId, [](AudioTrackConstraints& audio) {
        audio.echoCancellation = audio.autoGainControl = audio.noiseSuppression = true;
      });
    }
    if (request.video) {
      builder.video(request.trackId, [&](VideoTrackConstraints& video) {
        video.facingMode = FacingMode::User;
        sized(video);
      });
    }
    if (request.screenShare) builder.screenShare(request.trackId, sized);
  });
}

std::vector<MediaDeviceInfo> MediaDevices::enumerateDevices() {
  std::vector<MediaDeviceInfo> devices;
  for (const auto& camera : WebRtc::peerConnectionFactory()->cameras()) {
    devices.push_back({.deviceId = camera.id, .label = camera.name, .kind = MediaDeviceKind::VideoInput});
  }
  return devices;
}

}  // namespace halvane
