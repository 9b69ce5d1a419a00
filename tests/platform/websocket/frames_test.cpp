/*
 * Feeds hand-written bytes to the WebSocket frame decoder and the HTTP head functions, and
 * compares what comes out. The cases cover split input, forbidden frames, the length limit of a
 * close frame, and text that would smuggle lines into a request.
 */
#include <gmock/gmock.h>

#include "platform/websocket/frame_codec.h"
#include "platform/websocket/http_head.h"

namespace halvane::platform {
namespace {

using namespace std::string_literals;
using Kind = Frame::Kind;

// Drains the decoder after each piece, because one piece may complete several frames or none. The
// step must not be zero, and an unfinished frame at the end is dropped silently.
std::vector<Frame> framesIn(std::string_view bytes, std::size_t step) {
  FrameDecoder decoder;
  std::vector<Frame> frames;
  for (std::size_t at = 0; at < bytes.size(); at += step) {
    decoder.feed(bytes.substr(at, step));
    while (auto frame = decoder.next()) frames.push_back(std::move(*frame));
  }
  return frames;
}

TEST(FrameDecoder, FindsTheSameFramesHoweverTheBytesAreSplit) {
  const std::string medium(300, 'm');
  const std::string large(70'000, 'l');
  // The ping sits between the two parts of a binary message, and the continuation still comes out
  // as BINARY. The lengths use all three encodings: 300 is 0x012c in two bytes, 70000 is 0x11170
  // in eight.
  const auto bytes = "\x81\x00"s + "\x02\x02xy" + "\x89\x01p" + "\x80\x01z" + "\x81\x7e\x01\x2c" + medium +
                     "\x81\x7f\0\0\0\0\0\x01\x11\x70"s + large + "\x88\x04\x03\xe8OK";
  const std::vector<Frame> expected{Frame::text(""),           {Kind::BINARY, "xy", false}, {Kind::PING, "p"},
                                    {Kind::BINARY, "z"},       Frame::text(medium),         Frame::text(large),
                                    Frame::close({1000, "OK"})};
  for (const std::size_t step : {1, 7, 4096, 100'000}) EXPECT_TRUE(framesIn(bytes, step) == expected) << step;
}

TEST(FrameDecoder, RefusesWhatAServerMustNotSend) {
  // In order: a masked frame, a reserved bit, an unknown opcode, a continuation of nothing, a new
  // message inside an unfinished one, a fragmented ping, and a declared length of 16777217. The
  // last has one byte of payload, so the length alone must refuse it.
  const std::pair<std::string, int> cases[] = {
      {"\x81\x81maskx", 1002},
      {"\xc1\x01x", 1002},
      {"\x83\x01x", 1002},
      {"\x80\x01x", 1002},
      {"\x01\x01x\x81\x01y", 1002},
      {"\x09\x01x", 1002},
      {"\x81\x7f\0\0\0\0\x01\0\0\x01x"s, 1009},
  };
  for (const auto& [bytes, code] : cases) {
    try {
      framesIn(bytes, bytes.size());
      ADD_FAILURE() << testing::PrintToString(bytes);
    } catch (const FrameError& error) {
      EXPECT_EQ(error.reason.code, code) << testing::PrintToString(bytes);
    }
  }
}

TEST(CloseFrame, CutsALongMessageBetweenCharacters) {
  // A control frame carries 125 bytes, of which the code takes 2. The reason would need 122 + 2 =
  // 124 bytes where 123 fit, so the two-byte character goes as a whole.
  const std::string fits(122, 'x');
  EXPECT_EQ(Frame::close({4000, fits + "é"}).closeReason(), (CloseReason{4000, fits}));
}

TEST(HttpHead, NothingBreaksOutOfTheRequest) {
  const UpgradeRequest requests[] = {
      {{"evil.test/x?.example.test", 443}, "/"},
      {{"a.example.test", 443}, "/ HTTP/1.1\r\nX: y"},
      {{"a.example.test", 443}, "/", {{"User-Agent", "app\r\nX: y"}}},
  };
  for (const auto& request : requests) EXPECT_THROW(writeHead(request), TransportError);
  EXPECT_EQ(writeHead({{"a.test", 8443}, "/p?q=1", {{"A", "b"}}}),
            "GET /p?q=1 HTTP/1.1\r\nHost: a.test:8443\r\nA: b\r\n\r\n");
}

TEST(HttpHead, LeavesTheFramesBehindTheResponse) {
  // The final line feed is still missing, so the first call must leave the bytes as they are for
  // the second.
  std::string bytes = "HTTP/1.1 101 Switching Protocols\r\nname:  a: b \r\n\r";
  EXPECT_FALSE(takeHead(bytes));
  const auto response = takeHead(bytes += "\nframes");
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 101);
  EXPECT_EQ(response->headers, (Pairs{{"name", "a: b"}}));
  EXPECT_EQ(bytes, "frames");

  // The last case never ends its head, and must fail instead of waiting for more.
  for (auto broken : {"SSH-2.0\r\n\r\n"s, "HTTP/1.1 x\r\n\r\n"s, std::string(70'000, 'x')}) {
    EXPECT_THROW(takeHead(broken), TransportError);
  }
}

}  // namespace
}  // namespace halvane::platform
