/*
 * Turns the command line into `Options`, throwing std::invalid_argument when something does not
 * fit. `Arguments` first sorts the words into a map from option to value. `parseOptions` then
 * takes the options it knows out of that map, and whatever is left at the end is refused as
 * unknown. A new option therefore has to be taken before that last check, and one without a value
 * also has to be listed in `kFlags`.
 */
#include "options.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>

namespace example {

// The `extern` declaration in the header gives this constant external linkage, which a const at
// namespace scope otherwise lacks. The text has to be kept in step with `parseOptions` by hand.
const std::string_view kUsage = R"(Usage: halvane-meeting start|join OPTION...

Takes part in a meeting until it ends or Ctrl-C is pressed, and admits whoever waits, if it may.

Required:
  --server URL           the conference server, such as https://meet.example.com
  --user ID              the four credentials that your service hands out
  --call-key KEY
  --client-otp CODE
  --authorization VALUE
  --name NAME            what the others see

Optional:
  --title TITLE          of the meeting that is started
  --synthetic            a test picture and a tone in place of camera, microphone and speaker
  --custom-domain        the messaging service runs on the conference server's host
  --polling              long polling in place of the socket
  --data-directory DIR   each running host needs its own
  --trust FILE           a certificate to trust beside the system's
  --local-port PORT      the server runs on this machine, on that port: use nothing but loopback
  --demo DIR             play this side's part of `make demo`, and save the pictures there
  --help
)";

namespace {

// The words that stand alone. Any other word takes the next one as its value, so a flag left out
// here would swallow its neighbour.
const std::set<std::string> kFlags{"start", "join", "--synthetic", "--custom-domain", "--polling"};

/// Hands out each option once, so that what is left in the end is unknown.
class Arguments {
 public:
  // For `join --name Ann --polling` the map holds "join" and "--polling" with empty values, and
  // "--name" with "Ann". When an option is repeated, its last value wins.
  explicit Arguments(const std::vector<std::string>& words) {
    for (auto word = words.begin(); word != words.end(); ++word) {
      auto& value = values_[*word];
      if (kFlags.contains(*word)) continue;
      // At the last word, a misspelt flag and an option without its value look the same, hence the
      // wording.
      if (word + 1 == words.end()) throw std::invalid_argument(*word + " is unknown, or lacks its value");
      value = *++word;
    }
  }

  std::optional<std::string> take(const std::string& name) {
    // `extract` removes the entry, so a second `take` of the same name finds nothing.
    const auto option = values_.extract(name);
    return option ? std::optional(option.mapped()) : std::nullopt;
  }

  // Only absence is refused; an empty value passes.
  std::string require(const std::string& name) {
    const auto value = take(name);
    if (!value) throw std::invalid_argument(name + " is missing");
    return *value;
  }

  void refuseTheRest() const {
    if (!values_.empty()) throw std::invalid_argument(values_.begin()->first + " is unknown");
  }

 private:
  std::map<std::string, std::string> values_;
};

std::string contentOf(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::invalid_argument("Cannot read " + path);
  // Stream buffer iterators keep whitespace and line ends, which `>>` would skip. An empty file
  // gives an empty string.
  return {std::istreambuf_iterator<char>(file), {}};
}

std::string hostOf(std::string url) {
  if (const auto slashes = url.find("//"); slashes != url.npos) url.erase(0, slashes + 2);
  // Without a slash after the host, `find` gives `npos` and `substr` keeps the whole rest.
  return url.substr(0, url.find('/'));
}

std::uint16_t portOf(const std::string& text) {
  std::uint16_t port = 0;
  const auto* end = text.data() + text.size();
  // Parsing "80x" stops at the x, short of the end. "70000" is read to its end but does not fit,
  // which leaves `port` at 0, so the second test catches it, as it does an empty text.
  if (std::from_chars(text.data(), end, port).ptr != end || port == 0)
    throw std::invalid_argument(text + " is no port");
  return port;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& arguments) {
  using Action = halvane::OndriMeetingsRemoteConfigs::Action;
  Arguments given(arguments);
  Options options;

  const bool starts = given.take("start").has_value();
  // Equal answers mean that both words were given or neither. Both are taken either way, so
  // neither is left over for the last check.
  if (starts == given.take("join").has_value()) throw std::invalid_argument("Say either start or join");
  options.configs.meetingAction = starts ? Action::START : Action::JOIN;
  options.configs.baseUrl = given.require("--server");
  options.configs.isCustomDomain = given.take("--custom-domain").has_value();
  options.configs.usePolling = given.take("--polling").has_value();

  options.credentials = {.clientOtp = given.require("--client-otp"),
                         .callKey = given.require("--call-key"),
                         .ondriUserId = given.require("--user"),
                         .authorization = given.require("--authorization")};
  options.name = given.require("--name");
  options.title = given.take("--title").value_or(options.title);
  options.synthetic = given.take("--synthetic").has_value();
  options.demo = given.take("--demo");

  options.platform.dataDirectory = given.take("--data-directory").value_or("");
  if (const auto file = given.take("--trust")) options.platform.trustedCertificates = {contentOf(*file)};
  if (const auto port = given.take("--local-port")) {
    // The key is built from the server's URL, so `baseUrl` must have been set by now.
    options.platform.connectTo[{hostOf(options.configs.baseUrl), 443}] = {"127.0.0.1", portOf(*port)};
    options.platform.loopbackOnly = true;
  }
  // Has to stay behind every `take`, or a valid option would be reported as unknown.
  given.refuseTheRest();
  return options;
}

}  // namespace example
