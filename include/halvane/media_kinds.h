#pragma once

namespace halvane {

enum class MediaStreamTrackKind { Audio, Video };

/// Which way a camera faces. A webcam counts as a front camera.
enum class CameraPosition { Unspecified = 0, Back = 1, Front = 2 };

}  // namespace halvane
