/*
 * Runs one child process at a time, with its output in a log inside a temporary directory. start
 * and run both go through spawn, which first stops an earlier child; start then polls the caller's
 * check, run the child's exit. process_ is nonzero only while a child is still to be reaped, so
 * stop never signals a pid that has been given back.
 */
#include "tests/webrtc/daemon.h"

#include <csignal>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/wait.h"

namespace halvane::test {
namespace {

constexpr auto kOutput = "output.log";

// The pointers lead into the given strings, which must outlive them unchanged. exec needs the null
// at the end.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

Daemon::Daemon() {
  auto name = (std::filesystem::temp_directory_path() / "halvane-daemon-XXXXXX").string();
  if (!mkdtemp(name.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp");
  directory_ = name;
}

Daemon::~Daemon() {
  stop();
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

void Daemon::spawn(std::vector<std::string> command) {
  stop();
  const auto log = directory_ / kOutput;
  // Prepared before the fork, because allocating in the child could hang on a lock that another
  // thread held.
  std::vector<std::string> environment{"HOME=" + directory_.string(), "XDG_RUNTIME_DIR=" + directory_.string()};
  const auto arguments = pointersTo(command);
  const auto variables = pointersTo(environment);

  const pid_t child = fork();
  if (child < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (child == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
    // Or the program would keep the test's sockets open.
    closefrom(STDERR_FILENO + 1);
    // The program is looked up in the parent's PATH; the new environment has none.
    execvpe(arguments[0], arguments.data(), variables.data());
    _exit(127);
  }
  process_ = child;
}

void Daemon::start(std::vector<std::string> command, const std::function<bool()>& ready) {
  spawn(command);
  const bool settled = eventually([&] {
    // A child that has exited ends the wait at once, without asking ready.
    if (waitpid(process_, nullptr, WNOHANG) == process_) process_ = 0;
    return process_ == 0 || ready();
  });
  if (settled && process_ != 0) return;
  throw std::runtime_error(command[0] + " did not start. Is it installed? Its output:\n" + output());
}

int Daemon::run(std::vector<std::string> command) {
  spawn(command);
  int status = 0;
  if (!eventually([&] { return waitpid(process_, &status, WNOHANG) == process_; })) {
    throw std::runtime_error(command[0] + " did not end. Its output:\n" + output());
  }
  process_ = 0;
  return status;
}

std::string Daemon::output() const {
  std::ostringstream text;
  text << std::ifstream(directory_ / kOutput).rdbuf();
  return text.str();
}

void Daemon::stop() {
  if (process_ == 0) return;
  kill(process_, SIGKILL);
  waitpid(process_, nullptr, 0);
  process_ = 0;
}

}  // namespace halvane::test
