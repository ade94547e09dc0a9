/*
 * Converts between a message body and its id plus payload. FromByte hands the whole body to a
 * stream positioned behind the id, so readers start at the payload while ToString can still print
 * everything.
 */
#include "net/channel/net_msg_data.h"

#include <cstring>

#include "platform/core/error.h"
#include "platform/core/text_format.h"
#include "transport/tcp/net_utils.h"

namespace HRX {

// The reader points into body_, so body_ has to be initialised first; the member order in the
// class ensures that.
NetMsgStream::NetMsgStream(platform::Bytes body, std::size_t position)
    : body_(std::move(body)), reader_(body_.data(), body_.size()) {
  reader_.Seek(position);
}

platform::BinaryReader& NetMsgStream::Reader() {
  if (disposed_) throw platform::MissingObject("message stream disposed");
  return reader_;
}

std::span<const std::uint8_t> NetMsgStream::Remaining() const {
  if (disposed_) throw platform::MissingObject("message stream disposed");
  return std::span<const std::uint8_t>(body_).subspan(reader_.Position());
}

// Only the flag changes: GetBuffer still returns the bytes afterwards, while Reader and Remaining
// throw.
void NetMsgStream::Dispose() { disposed_ = true; }

platform::Bytes NetMsgData::MakeByte(std::uint32_t msgID, std::span<const std::uint8_t> rawData) {
  platform::Bytes body(MsgIDSize + rawData.size());
  // Lowest byte first on every machine: id 0x01020304 becomes 04 03 02 01.
  for (int i = 0; i < MsgIDSize; ++i) body[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(msgID >> (8 * i));
  if (!rawData.empty()) std::memcpy(body.data() + MsgIDSize, rawData.data(), rawData.size());
  return body;
}

NetMsgData NetMsgData::FromByte(platform::Bytes bytes) {
  if (bytes.size() < static_cast<std::size_t>(MsgIDSize)) {
    throw platform::FormatError("message of " + std::to_string(bytes.size()) + " bytes has no id");
  }
  NetMsgData data;
  data.MsgID = platform::BinaryReader(bytes).ReadU32();
  // The id has to be read before this move takes the bytes away.
  data.Buff = std::make_shared<NetMsgStream>(std::move(bytes), MsgIDSize);
  return data;
}

std::string NetMsgData::ToString() const {
  const std::string buffer = Buff ? NetUtils::ByteArray2String(Buff->GetBuffer(), 16) : std::string();
  return platform::Format("\nMsgID = {0}\nBuff = \n{1}", MsgID, buffer);
}

}  // namespace HRX
