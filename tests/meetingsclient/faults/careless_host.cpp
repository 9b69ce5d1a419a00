// A host that never closes its session. It joins the stand-in's meeting with real media, and at the given point
// returns from main, or stays until it is killed.
//
//   careless_host initialising|joining|connected|ending|forever PORT PEM DIRECTORY USER CALL_KEY OTP AUTHORIZATION

#include <cstdlib>
#include <future>
#include <iostream>
#include <mutex>

#include <unistd.h>

#include <halvane/client.h>
#include <halvane/platform.h>
#include <halvane/webrtc.h>

namespace {

using namespace halvane;

/// Its text is freed at exit, so a sanitizer reports any line that comes later.
class Logger final : public logging::OndriMeetingsClientLogger {
 public:
  void logD(std::string_view, std::string_view message) override { keep(message); }
  void logE(std::string_view, std::string_view message) override { keep(message); }

 private:
  void keep(std::string_view message) {
    std::lock_guard lock(mutex_);
    text_ += message;
  }

  std::mutex mutex_;
  std::string text_;
};

// Hosts keep such things in static objects, which are destroyed while the session is still open.
Logger logger;
std::shared_ptr<OndriMeetingsClient> client;
Subscription subscription;

template <class T = Unit, class Operation, class... Arguments>
void call(Operation operation, Arguments... arguments) {
  const auto done = std::make_shared<std::promise<Result<T>>>();
  ((*client).*operation)(arguments..., [done](Result<T> result) { done->set_value(std::move(result)); });
  if (const auto error = done->get_future().get().error()) {
    std::cerr << error->toString() << '\n';
    std::_Exit(EXIT_FAILURE);
  }
}

void waitUntilConnected() {
  const auto connected = std::make_shared<std::promise<void>>();
  subscription = client->isMeetingConnectionEstablished().data()->subscribe([connected](bool isEstablished) {
    if (isEstablished) connected->set_value();
  });
  connected->get_future().wait();
}

}  // namespace

int main(int count, char** words) {
  if (count != 9) return EXIT_FAILURE;
  const std::string_view until = words[1];
  configurePlatform([&](PlatformSettings& settings) {
    const Endpoint server{"127.0.0.1", static_cast<std::uint16_t>(std::stoi(words[2]))};
    settings.connectTo = {{{"meet.example.test", 443}, server}, {{"tolm.example.test", 443}, server}};
    settings.trustedCertificates = {words[3]};
    settings.dataDirectory = words[4];
    settings.loopbackOnly = true;
  });
  installWebRtc({.cameras = SyntheticCameras{.width = 320, .height = 180},
                 .microphone = SyntheticMicrophone{},
                 .speaker = SyntheticSpeaker{}});
  OndriMeetingsClient::setOndriMeetingsClientLogger({std::shared_ptr<void>(), &logger});
  client = OndriMeetingsClient::instance();

  const SessionCredentials credentials{
      .clientOtp = words[7], .callKey = words[6], .ondriUserId = words[5], .authorization = words[8]};
  const OndriMeetingsRemoteConfigs configs{
      .baseUrl = "https://meet.example.test", .appName = "Careless", .bundleId = "test.example.careless"};
  if (until == "initialising") {
    client->initMeetingSession(credentials, configs, std::nullopt, {});
    return EXIT_SUCCESS;
  }

  call<std::string>(&OndriMeetingsClient::initMeetingSession, credentials, configs, std::nullopt);
  call(&OndriMeetingsClient::createAudioInput, true, false);
  call<OndriMeetingVideo>(&OndriMeetingsClient::createVideoInput,
                          VideoCaptureSpec{.width = 1280, .height = 720, .fps = 30});
  call(&OndriMeetingsClient::joinMeeting, std::nullopt);
  if (until == "joining") return EXIT_SUCCESS;

  waitUntilConnected();
  if (until == "ending") client->endMeeting(std::nullopt, {});
  if (until != "forever") return EXIT_SUCCESS;

  // The test sees this at the server.
  call(&OndriMeetingsClient::updateAudioStatus, false);
  pause();
}
