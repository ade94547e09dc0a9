// Frame codecs: a frame is a 4-byte little-endian length followed by that many bytes.
//
// CPack, the flagged frame of every connection but the game's:
//   0  int32  payload length + 5
//   4  byte   flag: bits 0-4 sequence number, 0x20 CRC present, 0x40 payload encrypted, 0x80 payload LZ4-wrapped
//   5  int32  CRC-32 of the payload as it stands in the frame (0 without 0x20)
//   9  ...    payload (wrapped first, then encrypted, when both bits are set)
// HRXPack, the game connection's frame: int32 body length, then the body encrypted with the send stream.
//
// A codec holds no state and may serve several connections at once; the cipher streams and sequence numbers belong to
// the connection.
#pragma once

#include <cstdint>
#include <span>

#include "platform/core/binary_io.h"

namespace HRX {

class AesEncryptor;
class AesDecryptor;

class IPack {
 public:
  virtual ~IPack() = default;
  // The whole frame, length field included, for the body `arr`.
  virtual platform::Bytes Encode(std::span<const std::uint8_t> arr, AesEncryptor& encryptor, int sidx,
                                 std::uint8_t cccflag) = 0;
  // The body of one frame: `offset` is the first byte after its length field, `size` the value of that field.
  virtual platform::Bytes Decode(std::span<const std::uint8_t> buffer, int offset, int size, AesDecryptor& decryptor,
                                 int ridx) = 0;
  // The smallest value a length field of this codec can hold; a connection refuses frames below it.
  virtual int MinFrameLength() const = 0;
};

class CPack final : public IPack {
 public:
  static constexpr int kHeaderSize = 5;  // flag and CRC, counted by the length field
  static constexpr std::uint8_t kSequenceMask = 0x1f;
  static constexpr std::uint8_t kCrcFlag = 0x20;
  static constexpr std::uint8_t kEncryptFlag = 0x40;
  static constexpr std::uint8_t kZipFlag = 0x80;

  // Encrypts about three frames in ten, chosen by a draw of no cryptographic quality; never sets 0x20 or 0x80.
  platform::Bytes Encode(std::span<const std::uint8_t> arr, AesEncryptor& encryptor, int sidx,
                         std::uint8_t cccflag) override;
  // Raises FormatError "Recv error idx ..." for an unexpected sequence number, "Recv error crc32 ..." for a CRC
  // that does not match, and the LZ4 wrapper's errors.
  platform::Bytes Decode(std::span<const std::uint8_t> buffer, int offset, int size, AesDecryptor& decryptor,
                         int ridx) override;
  int MinFrameLength() const override { return kHeaderSize; }
};

class HRXPack final : public IPack {
 public:
  platform::Bytes Encode(std::span<const std::uint8_t> arr, AesEncryptor& encryptor, int sidx,
                         std::uint8_t cccflag) override;
  platform::Bytes Decode(std::span<const std::uint8_t> buffer, int offset, int size, AesDecryptor& decryptor,
                         int ridx) override;
  int MinFrameLength() const override { return 0; }
};

}  // namespace HRX
