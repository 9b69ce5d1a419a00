/*
 * Points the platform at a fresh temporary directory and at loopback for the length of a test,
 * then restores the settings that were in force before.
 */
#include "tests/support/test_platform.h"

#include <cstdlib>
#include <system_error>

#include "tests/support/wait.h"

namespace halvane::test {

TestPlatform::TestPlatform() {
  // mkdtemp writes the final name over the X's in this string.
  auto path = (std::filesystem::temp_directory_path() / "halvane-test-XXXXXX").string();
  if (!mkdtemp(path.data())) throw std::system_error(errno, std::generic_category(), path);
  directory_ = path;
  configurePlatform([&](PlatformSettings& settings) {
    settings.dataDirectory = directory_;
    settings.loopbackOnly = true;
  });
}

void TestPlatform::reach(std::initializer_list<std::string> hosts, std::uint16_t port,
                         std::string certificatePem) const {
  configurePlatform([&](PlatformSettings& settings) {
    for (const auto& host : hosts) settings.connectTo[{host, 443}] = {"127.0.0.1", port};
    settings.trustedCertificates.push_back(std::move(certificatePem));
  });
}

TestPlatform::~TestPlatform() {
  // Work still running could use the test's settings or directory, so it must finish before either
  // goes.
  settle();
  configurePlatform(before_);
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

}  // namespace halvane::test
