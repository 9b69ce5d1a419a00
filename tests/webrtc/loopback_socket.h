/*
 * Wraps one IPv4 socket that is closed with its object, and reports failure to bind or connect as
 * false instead of throwing.
 */
#pragma once

#include <cstdint>
#include <string>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

namespace halvane::test {

/// A plain socket on 127.0.0.1.
class LoopbackSocket {
 public:
  /// `type` is SOCK_STREAM or SOCK_DGRAM.
  explicit LoopbackSocket(int type) : descriptor_(socket(AF_INET, type | SOCK_CLOEXEC, 0)) {}
  // A copy would close the same descriptor a second time.
  LoopbackSocket(const LoopbackSocket&) = delete;
  ~LoopbackSocket() { close(descriptor_); }

  /// Port 0 lets the system choose.
  bool bindTo(std::uint16_t port) const { return withAddress(bind, port); }
  bool connectTo(std::uint16_t port) const { return withAddress(connect, port); }

  int descriptor() const { return descriptor_; }

  std::uint16_t port() const {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    // Asks the system, since after bindTo(0) only it knows the number.
    getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
  }

  /// Empty when nothing has come.
  std::string receiveNow() const {
    // One call takes at most 2048 bytes; the rest of a longer datagram is lost. An error gives -1
    // and so an empty string.
    std::string bytes(2048, '\0');
    const auto size = recv(descriptor_, bytes.data(), bytes.size(), MSG_DONTWAIT);
    return bytes.substr(0, size > 0 ? static_cast<std::size_t>(size) : 0);
  }

 private:
  // bind and connect have the same signature, so either can be passed in.
  bool withAddress(int (*call)(int, const sockaddr*, socklen_t), std::uint16_t port) const {
    const sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    return call(descriptor_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }

  const int descriptor_;
};

}  // namespace halvane::test
