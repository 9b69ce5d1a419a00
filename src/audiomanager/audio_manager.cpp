#include <halvane/audio_manager.h>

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

/// The desktop's sound server routes the sound, so there is no platform core to ask.
class OndriAudioManagerImpl final : public OndriAudioManager {
 public:
  Result<Observable<AudioSource>> getAudioSourceObservable() override {
    return notImplemented<Observable<AudioSource>>();
  }
  Result<AudioSource> getAudioSource() override { return notImplemented<AudioSource>(); }
  Result<> updateAudioSource(const AudioSource&) override { return notImplemented(); }
  Result<> initAudioSession(std::function<bool()>) override { return notImplemented(); }
  Result<> release() override { return notImplemented(); }

 private:
  template <class T = Unit>
  static Result<T> notImplemented() {
    return Result<T>::failure(
        std::make_exception_ptr(OndriMeetingsClientException("An operation is not implemented: Not yet implemented")));
  }
};

}  // namespace

std::string AudioSource::toString() const {
  if (route == Route::BLUETOOTH) {
    return fmt::format("BLUETOOTH(deviceName={}, isConnected={})", name, isBluetoothConnected);
  }
  return fmt::format("{}(bluetoothDeviceName={}, bluetoothConnected={})", nameOf(route), name, isBluetoothConnected);
}

OndriAudioManager& OndriAudioManager::instance() { return immortal<OndriAudioManagerImpl>(); }

}  // namespace audiomanager
}  // namespace halvane
