/*
 * Checks how packets become text on a data channel and how incoming bytes become packets again.
 * The channel under test wraps a scripted native one, through which a test sets the state,
 * delivers bytes and reads what was sent. Packets that arrive go as text into a shared recorder.
 * Unreadable input, and a converter of the host that throws, must still end in a packet with empty
 * fields.
 */
#include "ondri_core/connection/data_channel.h"

#include "tests/ondri_core/scripted_adapter.h"

namespace halvane::test {
namespace {

using testing::ElementsAre;

class DataChannels : public ScriptedAdapter {
 protected:
  DataChannel observedChannel() {
    DataChannel channel(native);
    // The callbacks hold the fixture and not the local channel, so the channel can be returned by
    // value.
    channel.setObserver({.onMessage = [this](DataChannelDataType packet) { received(packet.toString()); },
                         .onOpen = [this] { ++opened; }});
    return channel;
  }

  const std::shared_ptr<ScriptedChannel> native = std::make_shared<ScriptedChannel>("", platform::DataChannelOptions{});
  const Recorder<std::string> received;
  int opened = 0;
};

TEST_F(DataChannels, SendsOneJsonObjectWhileOpen) {
  auto channel = observedChannel();
  // A send before opening returns false and leaves no trace: the list checked at the end has one
  // message.
  EXPECT_FALSE(channel.send({}));
  native->setState(DataChannelState::Open);
  EXPECT_TRUE(channel.send({.mType = 5503, .packetType = -56, .userId = "u", .syncData = R"({"a":"é"})"}));
  channel.close();

  EXPECT_EQ(opened, 1);
  EXPECT_EQ(channel.readyState(), DataChannelState::Closed);
  EXPECT_THAT(native->sent(), ElementsAre(R"({"type":5503,"packetType":-56,"conferenceId":null,"processId":null,)"
                                          R"("userId":"u","syncData":"{\"a\":\"é\"}","binaryData":null})"));
}

TEST_F(DataChannels, ReadsWhatItCanOfAnyMessage) {
  const auto channel = observedChannel();
  const std::string nothing = "null null null null null null null";
  // 200 wraps to -56 in a signed byte, 1e300 stops at the largest int and -1.9 loses its fraction.
  // A value of the wrong JSON type leaves only its own field null, and bytes that are no JSON
  // object give a packet of nulls.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"type":1,"packetType":200,"conferenceId":"c","processId":"p","userId":"u","syncData":"s","binaryData":"b"})",
       "1 -56 c p u s b"},
      {R"({"mType":1,"userId":7,"syncData":{},"processId":"p"})", "null null null p null null null"},
      {R"({"type":1e300,"packetType":-1.9})", "2147483647 -1 null null null null null"},
      {R"({"type":"1","packetType":true})", nothing},
      {"[1]", nothing},
      {"\xFF{", nothing},
      {"", nothing},
  };
  for (const auto& [bytes, packet] : cases) {
    received.clear();
    native->receive(bytes);
    EXPECT_THAT(received.all(), ElementsAre(packet)) << bytes;
  }
}

TEST_F(DataChannels, UsesTheHostsConverterAndSurvivesIt) {
  struct Converter : DataConversionManager {
    std::optional<std::string> encodeMessageToData(const PacketDictionary& message) override {
      EXPECT_EQ(message.size(), 7U);
      // For an empty packet the entry holds no integer, so std::get throws; the expected result is
      // an empty message sent. In the other direction std::stoi throws on text without digits, and
      // an empty packet arrives.
      return std::to_string(std::get<std::int64_t>(message.at("mType")));
    }
    std::optional<PacketDictionary> decodeDataToMessage(std::string_view data) override {
      return PacketDictionary{{"type", std::stoi(std::string(data))}};
    }
  };
  configurePlatform([](PlatformSettings& settings) { settings.dataConverter = std::make_shared<Converter>(); });
  auto channel = observedChannel();
  native->setState(DataChannelState::Open);

  channel.send({.mType = 7});
  channel.send({});
  EXPECT_THAT(native->sent(), ElementsAre("7", ""));
  native->receive("8");
  native->receive("no number");
  EXPECT_THAT(received.all(), ElementsAre("8 null null null null null null", "null null null null null null null"));
}

}  // namespace
}  // namespace halvane::test
