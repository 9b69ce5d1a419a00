#pragma once

#include <functional>
#include <string>

#include <halvane/observable.h>
#include <halvane/record.h>
#include <halvane/result.h>

namespace halvane::audiomanager {

/// Where the sound of the call goes.
struct HALVANE_EXPORT AudioSource {
  enum class Route { NONE, SPEAKER, EARPIECE, BLUETOOTH };

  Route route = Route::NONE;
  /// Of the Bluetooth device, whatever the route.
  std::string name = "Bluetooth Device";
  bool isBluetoothConnected = false;

  /// Whether the route is the same, whatever the device.
  bool isEqualTo(const AudioSource& other) const { return route == other.route; }
  std::string toString() const;

  bool operator==(const AudioSource&) const = default;
};

/// Chooses and reports the audio route. This platform has no routes to choose from, so every operation fails with
/// "An operation is not implemented: Not yet implemented", and the meeting is none the worse. From any thread.
class HALVANE_EXPORT OndriAudioManager {
 public:
  /// The process's one manager.
  static OndriAudioManager& instance();
  virtual ~OndriAudioManager() = default;

  virtual Result<Observable<AudioSource>> getAudioSourceObservable() = 0;
  virtual Result<AudioSource> getAudioSource() = 0;
  virtual Result<> updateAudioSource(const AudioSource& audioSource) = 0;

  /// The engine calls these two around its use of the microphone; the host has no need to.
  virtual Result<> initAudioSession(std::function<bool()> isVideoRestricted) = 0;
  virtual Result<> release() = 0;
};

}  // namespace halvane::audiomanager
