#pragma once

#include <filesystem>
#include <string>

#include <halvane/webrtc.h>

#include "tests/webrtc/daemon.h"

namespace halvane::test {

/// A private PulseAudio daemon with one null sink: what its speaker plays, its microphone hears.
class PulseServer {
 public:
  PulseServer() { start(); }

  PulseAudioDevice speaker() const { return {.name = "room", .server = "unix:" + socket().string()}; }
  PulseAudioDevice microphone() const { return {.name = "room.monitor", .server = speaker().server}; }

  void stop() { daemon_.stop(); }

  void start() {
    std::filesystem::remove(socket());
    // Without "norewinds" an idle null sink sleeps for two seconds at a time.
    daemon_.start(
        {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--disable-shm",
         "--realtime=no", "--high-priority=no", "--load=module-null-sink sink_name=room rate=48000 norewinds=1",
         "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket().string()},
        [this] { return std::filesystem::exists(socket()); });
  }

 private:
  std::filesystem::path socket() const { return daemon_.directory() / "native"; }

  Daemon daemon_;
};

}  // namespace halvane::test
