/*
 * Checks the layers that turn a message body into a wire frame and back: checksum, compression,
 * byte order, the two pack formats and the buffer pool. Expected frames are mostly written out by
 * hand or built with OpenSSL, so an error made alike in encoding and decoding still shows.
 * Encryptors and decryptors carry a stream position from call to call, so a frame decodes only
 * when both sides have processed the same encrypted bytes before it. The buffer pool is static
 * state, so its test compares counts relative to a starting value.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <string>

#include "transport/codec/buffer_manager.h"
#include "transport/codec/crc.h"
#include "transport/codec/pack.h"
#include "transport/codec/zlib.h"
#include "transport/crypto/counter_mode.h"
#include "transport/tcp/net_helper.h"

namespace {

using platform::Bytes;

// Serves as both key and initial counter throughout these tests; ReferenceCtr makes the same
// choice, which is why its output can be compared with the packs' output.
const Bytes kKey = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// An independent AES-128-CTR, for frames whose payload is encrypted.
Bytes ReferenceCtr(const Bytes& key, const Bytes& data) {
  // Each call starts the key stream from its beginning, so the result matches only the first bytes
  // that a fresh encryptor produces. Counter mode keeps the length, so the output needs no room
  // for padding and no final call.
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, EVP_aes_128_ctr(), nullptr, key.data(), key.data());
  Bytes out(data.size());
  int n = 0;
  EVP_EncryptUpdate(ctx, out.data(), &n, data.data(), static_cast<int>(data.size()));
  EVP_CIPHER_CTX_free(ctx);
  return out;
}

// The first four bytes give the length of what follows them, so decoding starts at offset 4. The
// decryptor is new on each call, which means every frame is treated as the first of its stream.
Bytes Decode(HRX::IPack& pack, const Bytes& frame, int ridx) {
  HRX::AesDecryptor decryptor(kKey, kKey);
  const int size = HRX::NetHelper::ToInt32(frame, 0);
  return pack.Decode(frame, 4, size, decryptor, ridx);
}

TEST(Crc, MatchesTheCheckValues) {
  EXPECT_EQ(HRX::Crc::Crc32(Text("abc")), static_cast<std::int32_t>(0x352441C2u));
  EXPECT_EQ(HRX::Crc::Crc32(Text("123456789")), static_cast<std::int32_t>(0xCBF43926u));
  EXPECT_EQ(HRX::Crc::Crc32(Text("xxabcxx"), 2, 3), static_cast<std::int32_t>(0x352441C2u));
  EXPECT_EQ(HRX::Crc::Crc32({}), 0);
  // Offset 2 plus length 5 runs past the three bytes, which must throw rather than shorten the
  // range.
  EXPECT_THROW(HRX::Crc::Crc32(Text("abc"), 2, 5), platform::IndexError);
}

TEST(ZLib, WrapsWithABigEndianRawLength) {
  Bytes body(300);
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<std::uint8_t>(i % 7);
  const Bytes wrapped = HRX::ZLib::Zip(body, 0, -1);
  // 300 is 0x012C with its high byte first, the opposite of the frame length, which NetHelper
  // writes low byte first.
  EXPECT_EQ(Bytes(wrapped.begin(), wrapped.begin() + 4), (Bytes{0x00, 0x00, 0x01, 0x2C}));
  EXPECT_LT(wrapped.size(), body.size());
  EXPECT_EQ(HRX::ZLib::UnZip(wrapped, 0, -1), body);
  EXPECT_EQ(HRX::ZLib::UnZip(HRX::ZLib::Zip({})), Bytes{});
}

TEST(ZLib, ReadsALiteralBlockWrittenByHand) {
  // Raw length 3, then one LZ4 sequence: token 0x30 (three literals, no match) and the literals.
  const Bytes wrapped = {0x00, 0x00, 0x00, 0x03, 0x30, 'a', 'b', 'c'};
  EXPECT_EQ(HRX::ZLib::UnZip(wrapped), Text("abc"));
  const Bytes framed = Concat({{0xEE, 0xEE}, wrapped});
  // Offset 2 skips the two 0xEE bytes, and length 8 covers the four length bytes and the four-byte
  // block.
  EXPECT_EQ(HRX::ZLib::UnZip(framed, 2, 8), Text("abc"));
  // A zero raw length needs no block, as in the bundle manifests.
  EXPECT_EQ(HRX::ZLib::UnZip(Bytes{0x00, 0x00, 0x00, 0x00}), Bytes{});
}

TEST(ZLib, RefusesRawLengthsNoBlockCanHave) {
  struct Case {
    const char* what;
    Bytes wrapped;
  };
  // 0xFFFFFFFD reads as -3. 0x0400 is 1024, just over the 4 * 255 = 1020 that a four-byte block
  // could expand to. Token 0xF0 announces 15 literals plus an extension byte, here 'a' (97), so
  // 112 literals are claimed and two are left.
  const Case cases[] = {
      {"negative", {0xFF, 0xFF, 0xFF, 0xFD, 0x30, 'a', 'b', 'c'}},
      {"beyond 255 a block byte", {0x00, 0x00, 0x04, 0x00, 0x30, 'a', 'b', 'c'}},
      {"above the maximum", {0x7F, 0xFF, 0xFF, 0xFF, 0x30, 'a', 'b', 'c'}},
      {"another length", {0x00, 0x00, 0x00, 0x04, 0x30, 'a', 'b', 'c'}},
      {"corrupt block", {0x00, 0x00, 0x00, 0x03, 0xF0, 'a', 'b', 'c'}},
      {"no raw length", {0x00, 0x00}},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(HRX::ZLib::UnZip(c.wrapped), platform::FormatError) << c.what;
  }
}

TEST(NetHelper, WireOrderIsLittleEndian) {
  const auto bytes = HRX::NetHelper::ToBytes(0x01020304);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), (Bytes{0x04, 0x03, 0x02, 0x01}));
  const Bytes b = {0xAA, 0xFB, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(HRX::NetHelper::ToInt32(b, 1), -5);
  // Reading must leave the buffer untouched; reversing bytes in place would corrupt a frame that
  // is read again.
  EXPECT_EQ(b, (Bytes{0xAA, 0xFB, 0xFF, 0xFF, 0xFF}));
  EXPECT_THROW(HRX::NetHelper::ToInt32(b, 2), platform::IndexError);
}

TEST(CPack, DecodesFramesWrittenByHand) {
  const Bytes abc = Text("abc");
  const Bytes abcEncrypted = ReferenceCtr(kKey, abc);
  const Bytes wrapped = {0x00, 0x00, 0x00, 0x03, 0x30, 'a', 'b', 'c'};
  struct Case {
    const char* what;
    Bytes frame;
    int ridx;
  };
  // Byte 4 holds the sequence number in its low five bits and flags above: 0x20 CRC, 0x40
  // encrypted, 0x80 compressed. So 0x9E is compressed with number 30, and 0xC1 is compressed and
  // encrypted with number 1. The last case decodes only if decryption comes before decompression.
  const Case cases[] = {
      {"plain", {0x08, 0, 0, 0, 0x03, 0, 0, 0, 0, 'a', 'b', 'c'}, 3},
      {"with CRC", {0x08, 0, 0, 0, 0x25, 0xC2, 0x41, 0x24, 0x35, 'a', 'b', 'c'}, 5},
      {"encrypted", Concat({{0x08, 0, 0, 0, 0x40, 0, 0, 0, 0}, abcEncrypted}), 0},
      {"compressed", Concat({{0x0D, 0, 0, 0, 0x9E, 0, 0, 0, 0}, wrapped}), 30},
      {"compressed then encrypted", Concat({{0x0D, 0, 0, 0, 0xC1, 0, 0, 0, 0}, ReferenceCtr(kKey, wrapped)}), 1},
  };
  HRX::CPack pack;
  for (const auto& c : cases) {
    EXPECT_EQ(Decode(pack, c.frame, c.ridx), abc) << c.what;
  }
}

TEST(CPack, RefusesWrongSequenceAndCrc) {
  HRX::CPack pack;
  struct Case {
    Bytes frame;
    int ridx;
    std::string message;
  };
  // Without the CRC flag the computed value counts as 0, so a field of 1 is refused. In the last
  // case the top CRC byte is 0x36 instead of 0x35, and the body no longer matches.
  const Case cases[] = {
      {{0x08, 0, 0, 0, 0x06, 0, 0, 0, 0, 'a', 'b', 'c'}, 7, "Recv error idx 6   lidx7"},
      {{0x08, 0, 0, 0, 0x00, 0x01, 0, 0, 0, 'a', 'b', 'c'}, 0, "Recv error crc32 1   ncrc32" "0"},
      {{0x08, 0, 0, 0, 0x20, 0xC2, 0x41, 0x24, 0x36, 'a', 'b', 'c'},
       0,
       "Recv error crc32 908345794   ncrc32" + std::to_string(static_cast<std::int32_t>(0x352441C2u))},
  };
  for (const auto& c : cases) {
    try {
      Decode(pack, c.frame, c.ridx);
      ADD_FAILURE() << "decoded " << c.message;
    } catch (const platform::FormatError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(CPack, EncodesPlainOrEncryptedFramesWithTheSequenceNumber) {
  HRX::CPack pack;
  const Bytes abc = Text("abc");
  const Bytes plain = {0x08, 0, 0, 0, 0x1E, 0, 0, 0, 0, 'a', 'b', 'c'};
  const Bytes encrypted = Concat({{0x08, 0, 0, 0, 0x5E, 0, 0, 0, 0}, ReferenceCtr(kKey, abc)});
  int encryptedCount = 0;
  constexpr int kFrames = 400;
  for (int i = 0; i < kFrames; ++i) {
    // A new encryptor on each pass keeps every encrypted frame at the start of the key stream, so
    // one expected frame serves for all of them.
    HRX::AesEncryptor encryptor(kKey, kKey);
    const Bytes frame = pack.Encode(abc, encryptor, 30, 224);
    // Encode chooses by itself whether to encrypt, so the flag in the frame tells which
    // expectation applies.
    if (frame[4] & HRX::CPack::kEncryptFlag) {
      ++encryptedCount;
      EXPECT_EQ(frame, encrypted);
    } else {
      EXPECT_EQ(frame, plain);
    }
  }
  // About three in ten; far from none and from all.
  EXPECT_GT(encryptedCount, kFrames / 10);
  EXPECT_LT(encryptedCount, kFrames / 2);

  HRX::AesEncryptor encryptor(kKey, kKey);
  const Bytes empty = pack.Encode({}, encryptor, 0, 224);
  // Four length bytes, one flag byte and four CRC bytes; the length value 5 leaves out its own
  // four bytes.
  EXPECT_EQ(empty.size(), 9u);
  EXPECT_EQ(HRX::NetHelper::ToInt32(empty, 0), 5);
}

// Plain and encrypted frames come mixed. If one side moved its key stream on for a plain frame and
// the other did not, every later encrypted frame would decode to garbage. Sequence numbers run
// from 0 to 30 and start again.
TEST(CPack, EncryptedFramesShareOneStream) {
  HRX::CPack pack;
  HRX::AesEncryptor encryptor(kKey, kKey);
  HRX::AesDecryptor decryptor(kKey, kKey);
  for (int i = 0; i < 40; ++i) {
    const Bytes body = Text("message " + std::to_string(i));
    const Bytes frame = pack.Encode(body, encryptor, i % 31, 224);
    EXPECT_EQ(pack.Decode(frame, 4, HRX::NetHelper::ToInt32(frame, 0), decryptor, i % 31), body);
  }
}

// The length stays readable while the body is encrypted. The second frame continues the key stream
// at byte 3, so "abc" and "de" together equal "abcde" encrypted in one go. The differing number
// arguments leave no trace in the frames.
TEST(HRXPack, EncryptsEveryFrameAndCarriesOnlyTheLength) {
  HRX::HRXPack pack;
  HRX::AesEncryptor encryptor(kKey, kKey);
  const Bytes first = pack.Encode(Text("abc"), encryptor, 17, 224);
  const Bytes second = pack.Encode(Text("de"), encryptor, 3, 0);
  const Bytes stream = ReferenceCtr(kKey, Text("abcde"));
  EXPECT_EQ(first, Concat({{0x03, 0, 0, 0}, Bytes(stream.begin(), stream.begin() + 3)}));
  EXPECT_EQ(second, Concat({{0x02, 0, 0, 0}, Bytes(stream.begin() + 3, stream.end())}));
  EXPECT_EQ(pack.Encode({}, encryptor, 0, 0), (Bytes{0, 0, 0, 0}));

  HRX::AesDecryptor decryptor(kKey, kKey);
  // Frames must be decoded in the order they were encoded, because the decryptor's position comes
  // from the bytes before.
  EXPECT_EQ(pack.Decode(first, 4, 3, decryptor, 9), Text("abc"));
  EXPECT_EQ(pack.Decode(second, 4, 2, decryptor, 0), Text("de"));
}

TEST(BufferManager, PoolsOnlyReceiveSizedBuffers) {
  Bytes popped = HRX::BufferManager::Pop();
  EXPECT_EQ(popped.size(), HRX::BufferManager::kBufferSize);
  // Taken after the Pop, so the checks hold whatever number of buffers the pool already had.
  const std::size_t before = HRX::BufferManager::PooledCount();
  HRX::BufferManager::Push(Bytes(8192));
  HRX::BufferManager::Push(Bytes(16));
  EXPECT_EQ(HRX::BufferManager::PooledCount(), before);
  HRX::BufferManager::Push(std::move(popped));
  EXPECT_EQ(HRX::BufferManager::PooledCount(), before + 1);
}

}  // namespace
