/*
 * Starts one MeetingServer from the command line and writes the files by which a shell script
 * finds it and its users. The order in `run` matters: signals are blocked first, then the server
 * starts, the users are added, and the certificate is published before server.env, so a script
 * that waits for server.env finds both. After that the main thread sleeps in `sigwait` until a
 * signal ends the run. Wrong usage exits with 2, and an exception that reaches `main` with 1.
 */
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <fmt/format.h>

#include <halvane/webrtc.h>

#include "standin/json.h"
#include "standin/meeting_server.h"

namespace halvane::standin {
namespace {

constexpr std::string_view kUsage =
    R"(Usage: halvane-standin DIRECTORY [--waiting-room] [--listeners] HOST [PARTICIPANT...]

Holds one meeting on loopback for the named users, until SIGTERM or SIGINT. Once it is ready, DIRECTORY holds
certificate.pem and server.env. The latter sets, for a shell, BASE_URL, PORT and CERTIFICATE, and for the n-th user
USERn_NAME, USERn_ID, USERn_CALL_KEY, USERn_CLIENT_OTP and USERn_AUTHORIZATION. DIRECTORY/eventslog gets a line for
each entry of the event logs that clients upload: its category, phase and two details, apart by tabs.
With --listeners, the participants send nothing until the host grants their request to speak.
)";

std::string assignment(std::string_view name, std::string_view value) {
  // A single-quoted shell string cannot hold a quote, so each one closes the string, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'. The shell takes everything else
  // literally, even $ and line breaks.
  std::string quoted;
  for (const char character : value) quoted += character == '\'' ? "'\\''" : std::string(1, character);
  return fmt::format("{}='{}'\n", name, quoted);
}

/// The file appears whole or not at all, so a script may wait for it. Only its owner can read it.
void publish(const std::filesystem::path& path, const std::string& text) {
  using std::filesystem::perms;
  // The draft lies beside its target, so the rename stays within one file system and replaces an
  // older file in one step.
  const auto draft = path.string() + ".new";
  std::ofstream file(draft);
  std::filesystem::permissions(draft, perms::owner_read | perms::owner_write);
  // Flushing before the test brings a write error to light here, before the text gets its final
  // name.
  if (!(file << text << std::flush)) throw std::runtime_error("Cannot write " + draft);
  std::filesystem::rename(draft, path);
}

void appendEntries(std::ofstream& file, const json::object& batch) {
  for (const auto& entry : batch.at("eventslog").as_array()) {
    const auto& fields = entry.as_object();
    std::string line;
    // The order of the keys is the order of the columns. A missing or non-text field leaves its
    // column empty, so a line always has four.
    for (const auto* key : {"subcategory", "message", "addinfo2", "addinfo3"}) {
      const auto* value = fields.if_contains(key);
      line += value && value->is_string() ? std::string_view(value->get_string()) : "";
      line += '\t';
    }
    line.back() = '\n';
    file << line;
  }
  file << std::flush;
}

int run(std::vector<std::string> arguments) {
  const bool waitingRoom = std::erase(arguments, "--waiting-room") > 0;
  const bool listeners = std::erase(arguments, "--listeners") > 0;
  // By now both options are gone, wherever they stood. What still starts with a hyphen is unknown,
  // so no name can start with one.
  if (arguments.size() < 2 || std::ranges::any_of(arguments, [](const auto& text) { return text.starts_with('-'); })) {
    fmt::print(stderr, "{}", kUsage);
    return 2;
  }
  // Absolute, so that the CERTIFICATE variable holds from any working directory.
  const auto directory = std::filesystem::absolute(arguments.front());
  std::filesystem::create_directories(directory);

  // Blocked before any thread starts, so that only `sigwait` sees them.
  sigset_t endings;
  sigemptyset(&endings);
  sigaddset(&endings, SIGTERM);
  sigaddset(&endings, SIGINT);
  pthread_sigmask(SIG_BLOCK, &endings, nullptr);

  // Declared before the server, whose listener refers to it: locals are destroyed in reverse, so
  // the file outlives the server. Earlier runs' lines stay.
  std::ofstream eventLog(directory / "eventslog", std::ios::app);
  MeetingServer server({.conference = {.restrictions = waitingRoom ? kWaitingRoom : 0},
                        .engine = createWebRtcEngine(syntheticDevices()),
                        .keepRequests = false,
                        .eventLogListener = [&](const json::object& batch) { appendEntries(eventLog, batch); }});
  const auto certificate = directory / "certificate.pem";
  const auto port = std::to_string(server.https().port());
  auto variables =
      assignment("BASE_URL", kBaseUrl) + assignment("PORT", port) + assignment("CERTIFICATE", certificate.string());
  // Index 0 is the directory. With "out Ann Bob", Ann is the host and gets USER1_NAME, and Bob is
  // a participant and gets USER2_NAME.
  for (std::size_t n = 1; n < arguments.size(); ++n) {
    const auto user = server.addUser(
        {.name = arguments[n], .role = n == 1 ? Role::Host : Role::Participant, .silent = listeners && n > 1});
    for (const auto& [name, value] : Pairs{{"NAME", arguments[n]},
                                           {"ID", user.userId},
                                           {"CALL_KEY", user.callKey},
                                           {"CLIENT_OTP", user.clientOtp},
                                           {"AUTHORIZATION", user.authorization}}) {
      variables += assignment(fmt::format("USER{}_{}", n, name), value);
    }
  }
  publish(certificate, server.https().certificatePem());
  publish(directory / "server.env", variables);
  fmt::print("The stand-in serves {} on 127.0.0.1:{}\n", kBaseUrl, port);
  // A pipe is fully buffered, and the process now waits, so without this a reader would not see
  // the line.
  std::fflush(stdout);

  int ending = 0;
  sigwait(&endings, &ending);
  // Removed so that no later script takes the port of a server that has ended. The certificate and
  // the event log stay.
  std::filesystem::remove(directory / "server.env");
  return 0;
}

}  // namespace
}  // namespace halvane::standin

int main(int count, char** arguments) {
  try {
    return halvane::standin::run({arguments + 1, arguments + count});
  } catch (const std::exception& failure) {
    fmt::print(stderr, "halvane-standin: {}\n", failure.what());
    return 1;
  }
}
