#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace halvane::test {

/// A server program with a private directory, which is also its home. Both end with this object, and the program
/// also when the thread that started it dies.
class Daemon {
 public:
  Daemon();
  Daemon(const Daemon&) = delete;
  ~Daemon();

  const std::filesystem::path& directory() const { return directory_; }

  /// Returns once `ready` holds. Throws std::runtime_error, with the program's output, when it never does.
  void start(std::vector<std::string> command, const std::function<bool()>& ready);
  /// Kills the program without letting it say goodbye to its clients.
  void stop();
  /// Runs a program that ends by itself, and gives its wait status. Throws std::runtime_error when it does not end.
  int run(std::vector<std::string> command);
  /// What the program has written so far.
  std::string output() const;

 private:
  void spawn(std::vector<std::string> command);

  std::filesystem::path directory_;
  pid_t process_ = 0;
};

}  // namespace halvane::test
