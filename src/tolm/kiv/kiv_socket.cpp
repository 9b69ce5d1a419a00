/*
 * Gives connection states their text form and creates the socket's implementation behind its
 * interface.
 */
#include "tolm/kiv/kiv_socket.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "records/text_form.h"
#include "tolm/kiv/internals/kiv_socket_impl.h"

namespace halvane {
namespace {

/// "0s", "250ms", "1.5s", "1d 2m 0.25s".
std::string durationText(Duration duration) {
  // Zero would otherwise fall into the next case and read "0ms".
  if (duration == 0ms) return "0s";
  if (duration < 1s) return fmt::format("{}ms", duration.count());

  std::vector<std::string> components;
  // Each step keeps the remainder for the next smaller unit, and units that do not fit are
  // skipped. 86,520,250 ms gives "1d", leaves 120,250, skips the hours, gives "2m" and leaves 250
  // for "0.25s".
  for (const auto& [unit, length] : {std::pair<char, Duration>{'d', 24h}, {'h', 1h}, {'m', 1min}}) {
    if (duration >= length) components.push_back(fmt::format("{}{}", duration / length, unit));
    duration %= length;
  }
  if (duration > 0ms) components.push_back(fmt::format("{}s", std::chrono::duration<double>(duration).count()));
  return fmt::format("{}", fmt::join(components, " "));
}

}  // namespace

std::string KivSocket::ConnectionState::toString() const {
  if (const auto* connected = std::get_if<Connected>(&kind)) {
    return fmt::format("Connected(message={})", textOf(connected->message));
  }
  if (const auto* disconnected = std::get_if<Disconnected>(&kind)) {
    return fmt::format("Disconnected(connectionTime={})", durationText(disconnected->connectionTime));
  }
  // `Hold` is what remains once the other four kinds are ruled out, so a new kind needs its own
  // case before this.
  return is<Open>() ? "Open" : is<Connecting>() ? "Connecting" : "Hold";
}

std::shared_ptr<KivSocket> KivSocket::create(const Scope& parent, Options options) {
  return std::make_shared<kiv::KivSocketImpl>(parent, std::move(options));
}

}  // namespace halvane
