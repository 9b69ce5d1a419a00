#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "meetingsclient/data/remote/event_log/event_log.h"
#include "meetingsclient/webrtcconnection/media_connection_data_source.h"
#include "records/text_form.h"
#include "tests/platform/media/scripted_engine.h"
#include "tests/support/recorder.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_platform.h"
#include "tests/support/wait.h"

namespace halvane::test {

using Texts = std::vector<std::string>;

inline constexpr VideoCaptureSpec kSpec{640, 480, 15};

/// A connection's stream, as far as it has been read.
struct Followed {
  /// The events since the last call, each as its operation and the flags that are set.
  Texts take() const {
    Texts texts;
    for (const auto& event : events.all()) {
      texts.push_back(textOf(event.mediaOperation) + (event.reconnection ? " reconnection" : "") +
                      (event.retry ? " retry" : ""));
    }
    events.clear();
    return texts;
  }

  Recorder<OndriMeetingsMediaData> events;
  /// "ended", or the failure's message.
  Recorder<std::string> end;
};

/// A manager on the scripted engine, which completes operations and leaves every event to the test.
class ScriptedSession : public testing::Test {
 protected:
  enum class Link { AudioUp, VideoUp, ScreenUp, AudioDown, VideoDown, ScreenDown, Data };

  ScriptedSession() {
    configurePlatform([&](PlatformSettings& settings) { settings.mediaEngine = engine; });
    media->turnDetails = {"user", "turn-secret", {{"turn:a", "turns:a"}, {"turn:b"}, {"turn:c"}}};
    media->connectionEstablishedCallback = [this] { ++established; };
    media->createConnections(nullptr, tolmConnected);
  }

  ~ScriptedSession() override {
    scope.cancel();
    disposeOndriLogger(logger);
    settle();
  }

  /// Calls `action` on the session's strand, and lets everything settle.
  template <class F>
  auto on(F action) {
    const Subscription settling(settle);
    return blockOn(runOn(scope.executor(), std::move(action)));
  }

  /// The same for an operation that gives a task.
  template <class F>
  auto await(F operation) {
    const Subscription settling(settle);
    return blockOn(scope.run(on(std::move(operation))));
  }

  Followed follow(Stream<OndriMeetingsMediaData> stream) {
    const Followed followed;
    scope.launch([=]() -> Task<> {
      const auto failure = co_await failureOf(stream.forEach(followed.events));
      followed.end(messageOf(failure).value_or("ended"));
    });
    settle();
    return followed;
  }

  /// Starts a connection, after making its track if it needs one.
  Followed start(Link link, Category category = Category::JOIN_MEETING) {
    switch (link) {
      case Link::AudioUp:
        await([&] { return media->createAudioTrack(); });
        return follow(media->startAudioUpStreamConnection(category, false));
      case Link::VideoUp:
        await([&] { return media->createVideoTrack(kSpec, {}); });
        return follow(media->startVideoUpStreamConnection(category, false));
      case Link::ScreenUp:
        await([&] { return media->createScreenShareTrack(kSpec); });
        return follow(media->startScreenShareUpStreamConnection(category));
      case Link::AudioDown:
        return follow(media->startAudioDownStreamConnection("v=0 offer", {kRelayCandidate}, category));
      case Link::VideoDown:
        return follow(media->startVideoDownStreamConnection("v=0 offer", {kRelayCandidate}, category));
      case Link::ScreenDown:
        return follow(media->startScreenShareDownStreamConnection("v=0 offer", {kRelayCandidate}, category));
      default:
        return follow(media->startDataChannelConnection(category));
    }
  }

  /// Starts a connection and brings it up. Its events so far are dropped.
  Followed connect(Link link, Category category = Category::JOIN_MEETING) {
    const auto followed = start(link, category);
    gather(kReflexiveCandidate);
    peer()->connect();
    settle();
    followed.take();
    return followed;
  }

  /// The newest peer connection.
  std::shared_ptr<ScriptedConnection> peer() const { return engine->lastConnection(); }

  void gather(const IceCandidate& candidate) const {
    peer()->gather(candidate);
    settle();
  }

  void setIceState(IceConnectionState state) const {
    peer()->setIceState(state);
    settle();
  }

  /// Hands the newest peer connection, which must be the data channel's, a packet.
  void receive(const std::string& syncData) const {
    peer()->log().channels.front()->receive(writeCompact(JsonObject{{"type", 7}, {"syncData", syncData}}));
    settle();
  }

  void startEventLog() {
    logger = OndriLogger::start({.serverClock = nowMillis, .uploader = [this](JsonObject batch) -> Task<Result<>> {
                                   for (auto& entry : fromJson<std::vector<OndriLog>>(batch["eventslog"]))
                                     logged(entry);
                                   co_return Result<>::success();
                                 }});
    installOndriLogger(logger);
  }

  /// Ends the event log, and gives its entries of one phase as "category info2 info3".
  Texts eventLog(Phase phase) {
    clock.advance(100ms);
    disposeOndriLogger(std::exchange(logger, nullptr));
    settle();
    Texts texts;
    for (const auto& entry : logged.all()) {
      if (entry.message != phase) continue;
      const auto text = fmt::format("{} {} {}", nameOf(entry.subCategory), entry.additionalInfo2.value_or(""),
                                    entry.additionalInfo3.value_or(""));
      texts.emplace_back(trimmed(text));
    }
    return texts;
  }

  TestPlatform platform;
  TestClock clock;
  const std::shared_ptr<ScriptedEngine> engine =
      std::make_shared<ScriptedEngine>(ConnectionScript{.automation = Automation::Completes});
  std::atomic<bool> isOnline = true;
  const TolmConnected tolmConnected = [this] { return isOnline.load(); };
  std::atomic<int> established = 0;
  std::shared_ptr<OndriLogger> logger;
  Recorder<OndriLog> logged;
  Scope scope{Executor::serial()};
  std::shared_ptr<OndriMeetingsMediaConnectionDataSource> media =
      std::make_shared<OndriMeetingsMediaConnectionDataSource>(scope, nowMillis);
};

}  // namespace halvane::test
