/*
 * Builds and opens the two frame layouts. CPack puts a flag byte and a CRC field before the
 * payload, and Decode checks length, sequence number and CRC before it undoes encryption and then
 * LZ4. HRXPack encrypts the whole body behind a bare length. Both move the connection's cipher
 * streams forward, so frames must be decoded in the order they were encoded.
 */
#include "transport/codec/pack.h"

#include <cstring>
#include <random>
#include <string>

#include "transport/codec/crc.h"
#include "transport/codec/ranges.h"
#include "transport/codec/zlib.h"
#include "transport/crypto/counter_mode.h"
#include "transport/tcp/net_helper.h"

namespace HRX {
namespace {

bool DrawEncrypt() {
  // One generator per thread, seeded on first use, so concurrent encoders need no lock.
  thread_local std::minstd_rand draw{std::random_device{}()};
  return draw() % 10 < 3;
}

void PutInt32(std::uint8_t* at, std::int32_t value) {
  const auto bytes = NetHelper::ToBytes(value);
  std::memcpy(at, bytes.data(), 4);
}

}  // namespace

platform::Bytes CPack::Encode(std::span<const std::uint8_t> arr, AesEncryptor& encryptor, int sidx,
                              std::uint8_t cccflag) {
  std::uint8_t flag = static_cast<std::uint8_t>(sidx & kSequenceMask);
  const bool encrypt = DrawEncrypt();
  if (encrypt) flag |= kEncryptFlag;
  // A 10-byte body gives a 19-byte frame whose length field reads 15, as that field does not count
  // itself.
  platform::Bytes frame(4 + kHeaderSize + arr.size());
  PutInt32(frame.data(), static_cast<std::int32_t>(arr.size() + kHeaderSize));
  frame[4] = flag;
  PutInt32(frame.data() + 5, 0);
  std::span<std::uint8_t> payload(frame.data() + 4 + kHeaderSize, arr.size());
  if (encrypt) {
    // Only encrypted payloads advance the key stream; a plain frame leaves it where it was.
    encryptor.EncryptInto(arr, payload);
  } else if (!arr.empty()) {
    std::memcpy(payload.data(), arr.data(), arr.size());
  }
  return frame;
}

platform::Bytes CPack::Decode(std::span<const std::uint8_t> buffer, int offset, int size, AesDecryptor& decryptor,
                              int ridx) {
  // This also stops a negative size, which SubRange would take as "to the end".
  if (size < kHeaderSize) throw platform::FormatError("Recv error len " + std::to_string(size));
  const auto frame = SubRange(buffer, offset, size);
  const std::uint8_t flag = frame[0];
  // The frame carries five bits, so `ridx` must already be wrapped to 0..31: after 31 comes 0.
  if ((flag & kSequenceMask) != ridx) {
    throw platform::FormatError("Recv error idx " + std::to_string(flag & kSequenceMask) + "   lidx" +
                                std::to_string(ridx));
  }
  const std::int32_t stored = NetHelper::ToInt32(frame, 1);
  const auto payload = frame.subspan(kHeaderSize);
  // Without the CRC flag the stored field must be exactly 0. The check precedes decryption, so a
  // refused frame has not moved the receive stream.
  const std::int32_t computed = (flag & kCrcFlag) ? Crc::Crc32(payload) : 0;
  if (stored != computed) {
    throw platform::FormatError("Recv error crc32 " + std::to_string(stored) + "   ncrc32" + std::to_string(computed));
  }
  const bool encrypted = flag & kEncryptFlag;
  const bool zipped = flag & kZipFlag;
  if (encrypted && zipped) return ZLib::UnZip(decryptor.Decrypt(payload));
  if (encrypted) return decryptor.Decrypt(payload);
  if (zipped) return ZLib::UnZip(payload);
  return platform::Bytes(payload.begin(), payload.end());
}

platform::Bytes HRXPack::Encode(std::span<const std::uint8_t> arr, AesEncryptor& encryptor, int sidx,
                                std::uint8_t cccflag) {
  platform::Bytes frame(4 + arr.size());
  PutInt32(frame.data(), static_cast<std::int32_t>(arr.size()));
  encryptor.EncryptInto(arr, std::span<std::uint8_t>(frame.data() + 4, arr.size()));
  return frame;
}

platform::Bytes HRXPack::Decode(std::span<const std::uint8_t> buffer, int offset, int size, AesDecryptor& decryptor,
                                int ridx) {
  return decryptor.Decrypt(buffer, offset, size);
}

}  // namespace HRX
