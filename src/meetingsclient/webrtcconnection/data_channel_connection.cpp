/*
 * Sends and receives packets over a pair of data channels on one peer connection. `equip` creates
 * the channels and attaches their observers, and `tearDown` closes them. `send` writes to an open
 * channel or leaves the packet in a queue of one, which `onSendChannelOpen` empties. Incoming
 * packets go through `readMessage`, and the kind of message decides which listener method is
 * called.
 */
#include "meetingsclient/webrtcconnection/data_channel_connection.h"

#include "logging/client_log.h"
#include "records/text_form.h"

namespace halvane {

DataChannelConnection::DataChannelConnection(const Scope& parent, TolmConnected tolmConnected)
    : MediaConnection(parent, {.tag = kTag, .candidateLineSuffix = ", isReachabilityTest=false"},
                      std::move(tolmConnected)) {}

void DataChannelConnection::equip() {
  receiveChannel_ = peerConnection_->createDataChannel("receiveChannel", {.id = 1});
  // Creating a channel can yield null, so each one is checked here and again in `tearDown`.
  if (receiveChannel_) receiveChannel_->setObserver({.onMessage = whileCurrent(&DataChannelConnection::onMessage)});
  sendChannel_ = peerConnection_->createDataChannel("sendChannel", {.id = 1});
  if (sendChannel_) sendChannel_->setObserver({.onOpen = whileCurrent(&DataChannelConnection::onSendChannelOpen)});
}

void DataChannelConnection::tearDown(Category subCategory) {
  forgetNegotiation(subCategory);
  // The member is already null while `close` runs, so a `send` from then on queues its packet
  // instead of using a closing channel.
  if (receiveChannel_) std::exchange(receiveChannel_, nullptr)->close();
  if (sendChannel_) std::exchange(sendChannel_, nullptr)->close();
  closePeerConnection();
  ClientLog::d(kTag, "Dispose");
}

void DataChannelConnection::onIceConnectionStateChange(IceConnectionState state) {
  Log::d(kDefaultTag, fmt::format("DataChannelConnection onIceConnectionStateChange  {}", nameOf(state)));
  MediaConnection::onIceConnectionStateChange(state);
}

bool DataChannelConnection::send(DataChannelDataType packet) {
  // A missing channel gives an empty state, which differs from `Open` and so leads to the queue.
  const auto state = sendChannel_ ? std::optional(sendChannel_->readyState()) : std::nullopt;
  if (state != DataChannelState::Open) {
    ClientLog::d(kTag, "sendData={0}, sendDataQueue={0}, sendDataChannel={1}", textOf(packet), textOf(state));
    sendDataQueue_ = std::move(packet);
    // True here means that the packet was accepted, not that it has left.
    return true;
  }
  const bool isSent = sendChannel_->send(packet);
  ClientLog::d(kTag, "sendData={}, sendStatus={}", textOf(packet), isSent);
  if (isSent) sendDataQueue_.reset();
  return isSent;
}

void DataChannelConnection::onSendChannelOpen() {
  Log::d(kDefaultTag, "DataChannelConnection open " + textOf(sendDataQueue_));
  // A packet that the channel refuses stays queued for the next time a channel opens.
  if (sendDataQueue_ && sendChannel_->send(*sendDataQueue_)) sendDataQueue_.reset();
}

void DataChannelConnection::onMessage(DataChannelDataType packet) {
  if (Log::isEnabled()) Log::d(kDefaultTag, "DataChannelConnection createReceiveDataChannel data " + textOf(packet));
  // Read once, so that the check and the calls below use the same listener.
  const auto current = listener;
  if (!current || !isPresent(packet.syncData)) return;
  // A missing process id becomes an empty string and a missing type becomes -1, so the listener
  // gets a header in any case.
  const PacketHeader header{packet.processId.value_or(""), packet.mType.value_or(-1)};
  try {
    const auto message = readMessage(*packet.syncData);
    if (const auto* slots = std::get_if<VideoSlotMap>(&message)) {
      current->onVideoMessage(header, *slots);
    } else if (const auto* speakers = std::get_if<ActiveSpeakers>(&message)) {
      current->onAudioMessage(header, *speakers);
    } else {
      // `readMessage` returns one of three kinds, so what is left here is the plain JSON object.
      current->onDataReceived(header, std::get<JsonObject>(message));
    }
  } catch (const JsonError& error) {
    // The packet is dropped and the connection carries on. The `try` spans the listener calls too,
    // so a `JsonError` from one of them also ends here.
    ClientLog::e(kTag, "A packet that cannot be read was skipped: {}", error.what());
  }
}

}  // namespace halvane
