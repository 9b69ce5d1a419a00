/*
 * Receives one datagram at a time, answers it if it is a binding request, and then waits for the
 * next. The pending receive shares ownership of the state, which therefore outlives the responder
 * until that handler has run. Closing the socket is what ends the chain; a failed receive on an
 * open one does not.
 */
#include "standin/stun_responder.h"

#include <array>
#include <cstdint>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

namespace halvane::standin {
namespace {

namespace asio = boost::asio;
using asio::ip::udp;
using boost::system::error_code;

constexpr std::size_t kHeaderSize = 20;
constexpr std::uint16_t kBindingRequest = 0x0001;
constexpr std::uint16_t kBindingSuccess = 0x0101;
constexpr std::uint16_t kXorMappedAddress = 0x0020;
constexpr std::uint16_t kIpv4 = 0x0001;
constexpr std::uint32_t kMagicCookie = 0x2112A442;
constexpr std::uint32_t kTranslatedAddress = 0x7F000002;

void append16(std::string& bytes, std::initializer_list<std::uint32_t> words) {
  // The high byte goes first, as in network order. The casts drop the higher bits, so a 32-bit
  // value passed whole gives its low half.
  for (const auto word : words) bytes += {static_cast<char>(word >> 8), static_cast<char>(word)};
}

/// RFC 5389, sections 6 and 15.2.
std::string successFor(std::string_view request, std::uint16_t port) {
  const std::uint32_t address = kTranslatedAddress ^ kMagicCookie;
  std::string attribute;
  // The length 8 covers the four words after it. The address is 0x7F000002 ^ 0x2112A442 =
  // 0x5E12A440, sent as 0x5E12 and 0xA440.
  append16(attribute, {kXorMappedAddress, 8, kIpv4, port ^ (kMagicCookie >> 16), address >> 16, address});
  std::string header;
  append16(header, {kBindingSuccess, static_cast<std::uint32_t>(attribute.size())});
  // Bytes 4 to 19 of the request hold the cookie and the transaction id, by which the client
  // matches the answer.
  return header.append(request, header.size(), kHeaderSize - header.size()) + attribute;
}

}  // namespace

struct StunResponder::State : std::enable_shared_from_this<State> {
  explicit State(Loop& loop) : socket(loop.context(), {asio::ip::address_v4::loopback(), 0}) {}

  void receiveNext() {
    socket.async_receive_from(asio::buffer(datagram), sender,
                              [self = shared_from_this()](error_code error, std::size_t size) {
                                if (!self->socket.is_open()) return;
                                if (!error) self->answer({self->datagram.data(), size});
                                self->receiveNext();
                              });
  }

  void answer(std::string_view request) {
    // successFor copies from the whole header, so anything shorter must be dropped here.
    if (request.size() < kHeaderSize || (request[0] << 8 | request[1]) != kBindingRequest) return;
    error_code ignored;
    socket.send_to(asio::buffer(successFor(request, sender.port())), sender, 0, ignored);
  }

  udp::socket socket;
  udp::endpoint sender;
  std::array<char, 1500> datagram{};
};

// shared_from_this needs a finished make_shared, so the first receive cannot start in the
// constructor of State.
StunResponder::StunResponder(Loop& loop) : state_(std::make_shared<State>(loop)) { state_->receiveNext(); }

StunResponder::~StunResponder() {
  error_code ignored;
  state_->socket.close(ignored);
}

std::string StunResponder::url() const {
  return "stun:127.0.0.1:" + std::to_string(state_->socket.local_endpoint().port());
}

}  // namespace halvane::standin
