// One game message: a little-endian uint32 message id and the payload after it, with no length of its own.
// Received messages carry a read-only stream over the whole body, positioned at the payload; the stream is disposed
// after the message has been dispatched, so listeners that want the payload later copy it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/core/binary_io.h"

namespace HRX {

class NetMsgStream {
 public:
  NetMsgStream(platform::Bytes body, std::size_t position);
  NetMsgStream(const NetMsgStream&) = delete;
  NetMsgStream& operator=(const NetMsgStream&) = delete;

  // Reads from the current position; raises MissingObject once the stream is disposed.
  platform::BinaryReader& Reader();
  // The bytes from the current position to the end.
  std::span<const std::uint8_t> Remaining() const;
  // The whole body, message id included.
  const platform::Bytes& GetBuffer() const { return body_; }
  std::size_t Position() const { return reader_.Position(); }
  std::size_t Length() const { return body_.size(); }
  void Dispose();
  bool Disposed() const { return disposed_; }

 private:
  platform::Bytes body_;
  platform::BinaryReader reader_;
  bool disposed_ = false;
};

struct NetMsgData {
  static constexpr int BuffLengthSize = 4;
  static constexpr int MsgIDSize = 4;
  static constexpr int HeadSize = 4;

  std::uint32_t MsgID = 0;
  std::shared_ptr<NetMsgStream> Buff;  // shared by copies of the message

  // The body of a message: the id, then the payload.
  static platform::Bytes MakeByte(std::uint32_t msgID, std::span<const std::uint8_t> rawData = {});
  // Raises FormatError for a body shorter than the id.
  static NetMsgData FromByte(platform::Bytes bytes);
  // "\nMsgID = {0}\nBuff = \n{1}" with the whole body as hexadecimal byte list.
  std::string ToString() const;
};

}  // namespace HRX
