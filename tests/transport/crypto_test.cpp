/*
 * Checks the counter-mode stream cipher and the RSA key exchange helpers against published vectors
 * and direct OpenSSL calls. The cipher tests rest on one property: a transform holds a counter and
 * a position that advance with each call, so splitting the data must not change the result. The
 * RSA tests share a key pair from the fixture, read it from its XML form and cover both the
 * accepted spellings and the refusals. Failures of Encrypt and Decrypt are judged by the returned
 * flag, the cleared result and the captured log.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "net_test_support.h"
#include "platform/core/console.h"
#include "transport/crypto/counter_mode.h"
#include "transport/crypto/rsa.h"

namespace {

using platform::Bytes;

// Takes two digits for each byte, so the text should have an even length; a single last digit
// would be read as a whole byte, "f" as 0x0f.
Bytes Hex(const std::string& hex) {
  Bytes out;
  for (std::size_t i = 0; i < hex.size(); i += 2) out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// Encrypts exactly one 16-byte block with the bare cipher. That is what counter mode applies to
// its counter, so this gives the expected key stream block by block. With padding off, a full
// block needs no final call.
Bytes EcbBlock(const Bytes& key, const Bytes& block) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key.data(), nullptr);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  Bytes out(16);
  int n = 0;
  EVP_EncryptUpdate(ctx, out.data(), &n, block.data(), 16);
  EVP_CIPHER_CTX_free(ctx);
  return out;
}

TEST(CounterMode, MatchesTheStandardVectors) {
  // CTR-AES128 of NIST SP 800-38A, F.5.1, first two blocks.
  const Bytes key = Hex("2b7e151628aed2a6abf7158809cf4f3c");
  const Bytes counter = Hex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
  HRX::AesEncryptor encryptor(key, counter);
  EXPECT_EQ(encryptor.Encrypt(Hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51")),
            Hex("874d6191b620e3261bef6864990db6ce9806f66b7970fdff8617187bb9fffdff"));
}

TEST(CounterMode, IsOneStreamAcrossCalls) {
  const Bytes key = Hex("000102030405060708090a0b0c0d0e0f");
  Bytes data(1000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 31);
  HRX::AesEncryptor whole(key, key);
  const Bytes expected = whole.Encrypt(data);

  // Pieces of odd sizes cross block and batch boundaries.
  HRX::AesEncryptor pieces(key, key);
  Bytes joined;
  std::size_t at = 0;
  // The sizes add up to 1000, the whole of the data. The second piece already crosses a block
  // boundary, running from byte 10 to 20.
  for (std::size_t size : {10u, 10u, 1u, 15u, 16u, 17u, 300u, 631u}) {
    const Bytes part = pieces.Encrypt(std::span(data).subspan(at, size));
    joined.insert(joined.end(), part.begin(), part.end());
    at += size;
  }
  EXPECT_EQ(joined, expected);

  HRX::AesDecryptor decryptor(key, key);
  EXPECT_EQ(decryptor.Decrypt(expected, 0, 500), Bytes(data.begin(), data.begin() + 500));
  // The offset selects input only; the key stream position comes from the 500 bytes decrypted
  // before. It resumes 4 bytes into a block, as 31 * 16 = 496, and -1 means up to the end.
  EXPECT_EQ(decryptor.Decrypt(expected, 500, -1), Bytes(data.begin() + 500, data.end()));
}

TEST(CounterMode, KeyStreamStartsWithTheCipherOfTheCounterAndWraps) {
  const Bytes key = Hex("5468617473206d79204b756e67204675");
  HRX::AesEncryptor sameAsKey(key, key);
  // Encrypting zeros returns the key stream itself. Its first block must come from the counter as
  // given, so the increment happens after use, not before.
  EXPECT_EQ(sameAsKey.Encrypt(Bytes(16, 0)), EcbBlock(key, key));

  // Sixteen 0xFF bytes become sixteen zero bytes after one increment.
  HRX::AesEncryptor wrapping(key, Bytes(16, 0xFF));
  const Bytes stream = wrapping.Encrypt(Bytes(32, 0));
  EXPECT_EQ(Bytes(stream.begin(), stream.begin() + 16), EcbBlock(key, Bytes(16, 0xFF)));
  EXPECT_EQ(Bytes(stream.begin() + 16, stream.end()), EcbBlock(key, Bytes(16, 0)));

  // The carry runs through every byte that wraps.
  Bytes counter = Hex("000000000000000000000000000000ff");
  HRX::AesEncryptor carrying(key, counter);
  const Bytes carried = carrying.Encrypt(Bytes(32, 0));
  // The counter is big-endian: the last byte goes from 0xff to 0x00 and carries one into the byte
  // before it.
  EXPECT_EQ(Bytes(carried.begin() + 16, carried.end()), EcbBlock(key, Hex("00000000000000000000000000000100")));
}

TEST(CounterMode, TransformBlockWritesAtTheOffsets) {
  const Bytes key = Hex("000102030405060708090a0b0c0d0e0f");
  HRX::CounterModeCryptoTransform reference(key, key);
  const Bytes expected = reference.TransformFinalBlock(Bytes(8, 0x5A), 0, 8);
  HRX::CounterModeCryptoTransform transform(key, key);
  Bytes input(12, 0x5A);
  Bytes output(20, 0);
  // Reads input bytes 4 to 11 and writes output bytes 10 to 17. The zeros checked at 9 and 18 show
  // that nothing was written on either side.
  EXPECT_EQ(transform.TransformBlock(input, 4, 8, output, 10), 8);
  EXPECT_EQ(Bytes(output.begin() + 10, output.begin() + 18), expected);
  EXPECT_EQ(output[9], 0);
  EXPECT_EQ(output[18], 0);
  // The block size is reported as 16 although the 8-byte call above succeeds, so callers are not
  // bound to whole blocks.
  EXPECT_EQ(transform.InputBlockSize(), 16);
  EXPECT_FALSE(transform.CanReuseTransform());
}

TEST(CounterMode, RefusesMissingOrMisSizedArguments) {
  const Bytes key(16, 1);
  struct Case {
    Bytes key;
    Bytes counter;
    std::string message;
  };
  // A missing key and a 15-byte key give the same message, while a counter of the wrong size is
  // told apart from a missing one.
  const Case cases[] = {
      {{}, Bytes(16, 0), "key"},
      {key, {}, "counter"},
      {key, Bytes(8, 0), "Counter size must be same as block size (actual: 8, expected: 16)"},
      {Bytes(15, 1), Bytes(16, 0), "key"},
  };
  for (const auto& c : cases) {
    try {
      HRX::CounterModeCryptoTransform transform(c.key, c.counter);
      ADD_FAILURE() << "accepted " << c.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

class RsaTest : public ::testing::Test {
 protected:
  std::string privateKey = hrx::test::ServerPrivateKey();
  std::string publicKey = hrx::test::ServerPublicKey();
};

// Decrypts first with OpenSSL directly, then with the class under test. A round trip through the
// class alone would pass even if both directions used the same wrong padding or hash.
TEST_F(RsaTest, EncryptsForThePrivateKeyWithOaepSha1) {
  ASSERT_FALSE(privateKey.empty());
  const Bytes secret = Hex("00112233445566778899aabbccddeeff");
  std::optional<Bytes> cipher;
  ASSERT_TRUE(HRX::Rsa::Encrypt(publicKey, secret, cipher));
  ASSERT_TRUE(cipher);
  EXPECT_EQ(cipher->size(), 128u);

  // Decrypted by the library itself from the PEM form of the same key, with SHA-1 OAEP set explicitly.
  const std::string pem = hrx::test::ReadNetKey("pem");
  // The BIO reads from the string's own memory without copying it, so pem must stay alive until
  // the key is parsed.
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  ASSERT_NE(key, nullptr);
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
  EVP_PKEY_decrypt_init(ctx);
  EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_OAEP_PADDING);
  EVP_PKEY_CTX_set_rsa_oaep_md(ctx, EVP_sha1());
  EVP_PKEY_CTX_set_rsa_mgf1_md(ctx, EVP_sha1());
  Bytes plain(256);
  // Goes in as the capacity of the buffer and comes back as the length of the plain text, to which
  // the buffer is then cut.
  std::size_t size = plain.size();
  EXPECT_EQ(EVP_PKEY_decrypt(ctx, plain.data(), &size, cipher->data(), cipher->size()), 1);
  plain.resize(size);
  EVP_PKEY_CTX_free(ctx);
  EVP_PKEY_free(key);
  EXPECT_EQ(plain, secret);

  std::optional<Bytes> decrypted;
  ASSERT_TRUE(HRX::Rsa::Decrypt(privateKey, *cipher, decrypted));
  EXPECT_EQ(*decrypted, secret);
}

TEST_F(RsaTest, ReadsKeysWithWhiteSpaceInsideTheElements) {
  std::string spaced = publicKey;
  // The tag is 9 characters long, so the break lands 11 characters into the Base64 text.
  const auto at = spaced.find("<Modulus>") + 20;
  spaced.insert(at, "\n   ");
  const auto key = HRX::RsaExtention::fromXmlString(spaced);
  EXPECT_FALSE(key.IsPrivate());
  EXPECT_TRUE(HRX::RsaExtention::fromXmlString(privateKey).IsPrivate());
}

// Key elements are Base64 whose padding may be left out; a partial padding or a stray last symbol is no Base64.
TEST_F(RsaTest, KeyElementsMayLeaveTheirPaddingOut) {
  const auto modulusAt = publicKey.find("<Modulus>") + 9;
  const std::string modulus = publicKey.substr(modulusAt, publicKey.find("</Modulus>") - modulusAt);
  ASSERT_EQ(modulus.back(), '=');  // 128 bytes end in a padded group
  std::string unpadded = modulus;
  while (unpadded.back() == '=') unpadded.pop_back();
  const Bytes secret(16, 9);
  std::optional<Bytes> cipher;
  // The key is rebuilt with a fixed exponent; it has to equal the fixture's own, or the private
  // key could not decrypt the result.
  ASSERT_TRUE(HRX::Rsa::Encrypt(
      "<RSAKeyValue><Modulus>" + unpadded + "</Modulus><Exponent>AQAB</Exponent></RSAKeyValue>", secret, cipher));
  std::optional<Bytes> decrypted;
  ASSERT_TRUE(HRX::Rsa::Decrypt(privateKey, *cipher, decrypted));
  EXPECT_EQ(decrypted, secret);

  struct Case {
    const char* exponent;
    const char* message;  // empty: the key is read
  };
  // "AQ" and "AQ==" both stand for the single byte 0x01. "AQABA" leaves one symbol over, whose 6
  // bits cannot fill a byte. White space is dropped before the emptiness check, so blanks alone
  // count as empty.
  const Case cases[] = {
      {"AQAB", ""},
      {" AQ\nAB ", ""},
      {"AQ", ""},
      {"AQ==", ""},
      {"AQ=", "RSA key element Exponent is not Base64"},
      {"AQABA", "RSA key element Exponent is not Base64"},
      {"AQAB=", "RSA key element Exponent is not Base64"},
      {"A@AB", "RSA key element Exponent is not Base64"},
      {"", "RSA key element Exponent is empty"},
      {" \n ", "RSA key element Exponent is empty"},
  };
  for (const auto& c : cases) {
    const std::string key =
        "<RSAKeyValue><Modulus>" + modulus + "</Modulus><Exponent>" + c.exponent + "</Exponent></RSAKeyValue>";
    try {
      (void)HRX::RsaExtention::fromXmlString(key);
      // Reached only when the key was read, so any case that expects a message fails here.
      EXPECT_STREQ(c.message, "") << c.exponent;
    } catch (const platform::FormatError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.exponent;
    }
  }
}

TEST_F(RsaTest, FailuresAnswerFalseWithoutQuotingTheKey) {
  // Created before the first RSA call, so the search for key text below covers the whole test.
  hrx::test::ConsoleCapture console;
  const Bytes secret(16, 7);
  std::optional<Bytes> cipher;
  ASSERT_TRUE(HRX::Rsa::Encrypt(publicKey, secret, cipher));
  std::optional<Bytes> result = Bytes{1};

  struct Case {
    const char* what;
    bool encrypt;
    std::string key;
    Bytes data;
  };
  Bytes damaged = *cipher;
  // One flipped bit is enough: the decrypted block no longer passes the OAEP check.
  damaged[5] ^= 0x40;
  const Case cases[] = {
      {"key text that is not XML", true, "not a key", secret},
      {"XML without a modulus", true, "<RSAKeyValue><Exponent>AQAB</Exponent></RSAKeyValue>", secret},
      {"Base64 that is not", true, "<RSAKeyValue><Modulus>@@@</Modulus><Exponent>AQAB</Exponent></RSAKeyValue>",
       secret},
      {"decrypt with a public key", false, publicKey, *cipher},
      {"damaged cipher text", false, privateKey, damaged},
      {"cipher of the wrong size", false, privateKey, Bytes(16, 1)},
  };
  for (const auto& c : cases) {
    // Filled again before each case, so an empty result proves that the failing call cleared it.
    result = Bytes{1};
    const bool ok = c.encrypt ? HRX::Rsa::Encrypt(c.key, c.data, result) : HRX::Rsa::Decrypt(c.key, c.data, result);
    EXPECT_FALSE(ok) << c.what;
    EXPECT_FALSE(result.has_value()) << c.what;
  }
  // The key's own text never reaches the log.
  const auto modulus = publicKey.substr(publicKey.find("<Modulus>") + 9, 40);
  EXPECT_FALSE(console.Contains(modulus));
  // One logged exception for each of the six cases, so failures are reported as well as answered
  // with false.
  EXPECT_GE(platform::Console::Count(platform::LogType::kException), 6u);
}

}  // namespace
