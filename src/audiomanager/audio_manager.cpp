/*
 * Implements the audio manager for a platform that does no audio routing of its own: the manager's
 * operations answer with a failed `Result` that says they are not implemented. `initAudioSession`
 * still fills the core's Bluetooth and headset slots, whose callbacks lead through `select` to
 * `updateAudioSource`. Those callbacks hold a plain `this`, which relies on the manager being the
 * long-lived object that `instance` hands out.
 */
#include <halvane/audio_manager.h>

#include "audiomanager/audio_manager_core.h"
#include "meetingsclient/domain/result.h"
#include "records/exported.h"
#include "support/immortal.h"

namespace halvane {

using audiomanager::AudioSource;

template <>
inline constexpr auto fields<AudioSource> = Fields{
    Field{&AudioSource::route},
    Field{&AudioSource::name},
    Field{&AudioSource::isBluetoothConnected},
};

template struct ExportedRecords<AudioSource>;

namespace audiomanager {
namespace {

OndriMeetingsClientException notImplementedError() {
  return OndriMeetingsClientException("An operation is not implemented: Not yet implemented");
}

class OndriAudioManagerImpl final : public OndriAudioManager {
 public:
  Result<Observable<AudioSource>> getAudioSourceObservable() override {
    return notImplemented<Observable<AudioSource>>();
  }
  Result<AudioSource> getAudioSource() override { return notImplemented<AudioSource>(); }
  Result<> updateAudioSource(const AudioSource&) override { return notImplemented(); }
  Result<> release() override { return notImplemented(); }

  Result<> initAudioSession(std::function<bool()>) override {
    auto& core = OndriAudioManagerCore::instance();
    core.onBluetoothChanged.set([this](bool hasManager, bool isConnected) {
      // A disconnection is ignored; only a connected device asks for a route.
      if (isConnected) select(AudioSource::Route::BLUETOOTH, hasManager);
    });
    core.onHeadsetChanged.set([this](bool hasManager) { select(AudioSource::Route::EARPIECE, hasManager); });
    return notImplemented();
  }

 private:
  void select(AudioSource::Route route, bool hasManager) {
    // `getAudioManager` never returns, so without a manager its exception leaves from here and no
    // route is requested.
    if (!hasManager) OndriAudioManagerCore::getAudioManager();
    dataOrThrow(updateAudioSource({.route = route}));
  }

  template <class T = Unit>
  static Result<T> notImplemented() {
    // The exception travels inside the `Result`, so the caller gets a failed value and nothing is
    // thrown here.
    return Result<T>::failure(std::make_exception_ptr(notImplementedError()));
  }
};

}  // namespace

std::string AudioSource::toString() const {
  // On this route the name is that of the device in use; on the others the same two fields only
  // describe Bluetooth beside the route.
  if (route == Route::BLUETOOTH) {
    return fmt::format("BLUETOOTH(deviceName={}, isConnected={})", name, isBluetoothConnected);
  }
  return fmt::format("{}(bluetoothDeviceName={}, bluetoothConnected={})", nameOf(route), name, isBluetoothConnected);
}

OndriAudioManagerCore& OndriAudioManagerCore::instance() { return immortal<OndriAudioManagerCore>(); }
void OndriAudioManagerCore::getAudioManager() { throw notImplementedError(); }

OndriAudioManager& OndriAudioManager::instance() { return immortal<OndriAudioManagerImpl>(); }

}  // namespace audiomanager
}  // namespace halvane
