#pragma once

#include <memory>

#include <gmock/gmock.h>

#include "logging/client_log.h"
#include "tests/platform/media/scripted_engine.h"
#include "tests/support/captured_logs.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_platform.h"
#include "tests/support/wait.h"

namespace halvane::test {

/// The adapter over a scripted engine and the test clock, with its lines captured.
class ScriptedAdapter : public testing::Test {
 protected:
  ScriptedAdapter() {
    configurePlatform([&](PlatformSettings& settings) { settings.mediaEngine = engine; });
    OndriCoreLoggerImpl::setLogger(std::make_shared<logging::OndriCoreLogger>());
  }

  const CapturedLogs logs;
  TestClock clock;
  const TestPlatform surroundings;
  const std::shared_ptr<ScriptedEngine> engine = std::make_shared<ScriptedEngine>();
};

}  // namespace halvane::test
