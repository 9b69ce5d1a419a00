#pragma once

#include <filesystem>

#include <halvane/platform.h>

namespace halvane::test {

/// Sets the platform to loopback only and a new, empty data directory, and puts everything back at its end.
class TestPlatform {
 public:
  TestPlatform();
  TestPlatform(const TestPlatform&) = delete;
  ~TestPlatform();

  const std::filesystem::path& directory() const { return directory_; }

  /// Sends every connection to `hosts` on port 443 to a server on loopback, and trusts that server's certificate.
  void reach(std::initializer_list<std::string> hosts, std::uint16_t port, std::string certificatePem) const;

 private:
  const PlatformSettings before_ = platformSettings();
  std::filesystem::path directory_;
};

}  // namespace halvane::test
