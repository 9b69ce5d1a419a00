#include "tests/support/test_platform.h"

#include <cstdlib>
#include <system_error>

#include "tests/support/wait.h"

namespace halvane::test {

TestPlatform::TestPlatform() {
  auto path = (std::filesystem::temp_directory_path() / "halvane-test-XXXXXX").string();
  if (!mkdtemp(path.data())) throw std::system_error(errno, std::generic_category(), path);
  directory_ = path;
  configurePlatform([&](PlatformSettings& settings) {
    settings.dataDirectory = directory_;
    settings.loopbackOnly = true;
  });
}

TestPlatform::~TestPlatform() {
  settle();
  configurePlatform(before_);
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

}  // namespace halvane::test
