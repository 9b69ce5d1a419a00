#pragma once

#include <memory>
#include <string>

#include "standin/https_server.h"

struct bio_st;

namespace halvane::test {

/// A blocking TLS connection to the stand-in server that shows every byte.
class RawClient {
 public:
  /// Throws unless the handshake succeeds and the certificate holds for meet.example.test.
  explicit RawClient(const standin::HttpsServer& server);

  void write(const std::string& bytes);
  /// Gives fewer bytes only when the connection ends.
  std::string read(std::size_t count);
  std::string readThrough(const std::string& end);

  void send(const standin::Request& request);
  standin::Response receive();

  void upgrade(const std::string& target);
  /// Sends a short frame that begins with this byte.
  void sendFrame(char first, const std::string& payload);
  /// The payload of the next frame, which must be shorter than 64 KiB.
  std::string receiveFrame();

 private:
  std::shared_ptr<bio_st> connection_;
};

}  // namespace halvane::test
