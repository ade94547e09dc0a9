/*
 * Imports RSA keys from XML text into OpenSSL and runs OAEP encryption and decryption with them.
 * Encrypt and Decrypt both go through Oaep, which parses the key, sets up a context, asks for the
 * output size and then does the work. Helpers below it throw; Oaep turns every standard exception
 * into a log entry and a false result. Small owner structs free the OpenSSL objects on each of
 * those paths.
 */
#include "transport/crypto/rsa.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

#include <pugixml.hpp>

#include <array>
#include <string>
#include <vector>

#include "platform/core/console.h"
#include "platform/core/encoding.h"
#include "platform/core/error.h"

namespace HRX {

// Sole owner of the OpenSSL key, held through the unique_ptr of RsaKey. A moved-from RsaKey holds
// no Impl, so IsPrivate and Get must not be called on it.
struct RsaKey::Impl {
  EVP_PKEY* key = nullptr;
  bool isPrivate = false;
  ~Impl() { EVP_PKEY_free(key); }
};

RsaKey::RsaKey(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
RsaKey::~RsaKey() = default;
RsaKey::RsaKey(RsaKey&&) noexcept = default;
RsaKey& RsaKey::operator=(RsaKey&&) noexcept = default;
bool RsaKey::IsPrivate() const { return impl_->isPrivate; }

namespace {

// BN_clear_free wipes the number before releasing it, which matters for the private elements.
struct BigNum {
  BIGNUM* n = nullptr;
  ~BigNum() { BN_clear_free(n); }
};

// Base64 whose padding may be left out; white space between the characters is allowed, as in hand-formatted key
// files.
std::vector<std::uint8_t> DecodeElement(std::string_view text, const char* element) {
  auto bytes = platform::DecodeBase64(text, platform::Base64Padding::Optional);
  if (!bytes) throw platform::FormatError(std::string("RSA key element ") + element + " is not Base64");
  if (bytes->empty()) throw platform::FormatError(std::string("RSA key element ") + element + " is empty");
  return std::move(*bytes);
}

// `into` must still be empty, because its pointer is overwritten without being freed. The bytes
// are read big-endian: "AQAB" decodes to 01 00 01, the exponent 65537.
void ReadElement(const pugi::xml_node& root, const char* name, BigNum& into) {
  const pugi::xml_node node = root.child(name);
  if (!node) throw platform::FormatError(std::string("RSA key lacks ") + name);
  const auto bytes = DecodeElement(node.text().get(), name);
  into.n = BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr);
  if (!into.n) throw platform::FormatError(std::string("RSA key element ") + name + " does not import");
}

std::string OpenSslError() {
  // Takes the earliest queued error and drops the rest, so that a later failure does not report a
  // stale one.
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return "unknown error";
  std::array<char, 256> text{};
  ERR_error_string_n(code, text.data(), text.size());
  return text.data();
}

struct PkeyContext {
  EVP_PKEY_CTX* ctx = nullptr;
  ~PkeyContext() { EVP_PKEY_CTX_free(ctx); }
};

// `result` is emptied first and filled only after the last step succeeds, so it holds a value
// exactly when the answer is true.
bool Oaep(bool encrypt, std::string_view keyText, std::span<const std::uint8_t> data,
          std::optional<platform::Bytes>& result) {
  result.reset();
  try {
    const RsaKey key = RsaExtention::fromXmlString(keyText);
    // Encryption accepts a private key text too, as it needs only the modulus and exponent.
    if (!encrypt && !key.IsPrivate()) throw platform::FormatError("RSA key has no private part");
    PkeyContext pc;
    pc.ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, key.Get().key, nullptr);
    if (!pc.ctx) throw platform::Error("RSA context: " + OpenSslError());
    const int init = encrypt ? EVP_PKEY_encrypt_init(pc.ctx) : EVP_PKEY_decrypt_init(pc.ctx);
    // Both hashes must match the other side's; a different digest on either end makes decryption
    // fail.
    if (init <= 0 || EVP_PKEY_CTX_set_rsa_padding(pc.ctx, RSA_PKCS1_OAEP_PADDING) <= 0 ||
        EVP_PKEY_CTX_set_rsa_oaep_md(pc.ctx, EVP_sha1()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_mgf1_md(pc.ctx, EVP_sha1()) <= 0) {
      throw platform::Error("RSA OAEP set-up: " + OpenSslError());
    }
    std::size_t size = 0;
    auto run = [&](std::uint8_t* out) {
      return encrypt ? EVP_PKEY_encrypt(pc.ctx, out, &size, data.data(), data.size())
                     : EVP_PKEY_decrypt(pc.ctx, out, &size, data.data(), data.size());
    };
    // With a null output the call only reports the room needed, in `size`. The second call reads
    // `size` as the capacity and sets it to the bytes written.
    if (run(nullptr) <= 0) throw platform::Error("RSA size: " + OpenSslError());
    platform::Bytes out(size);
    if (run(out.data()) <= 0) throw platform::Error(std::string(encrypt ? "RSA encrypt: " : "RSA decrypt: ") +
                                                    OpenSslError());
    // Decryption usually yields less than the room asked for: with a 2048-bit key the plain text
    // is at most 214 bytes of a 256-byte block.
    out.resize(size);
    result = std::move(out);
    return true;
  } catch (const std::exception& e) {
    ERR_clear_error();
    platform::Console::Exception(e.what());
    result.reset();
    return false;
  }
}

}  // namespace

RsaKey RsaExtention::fromXmlString(std::string_view xmlString) {
  pugi::xml_document doc;
  if (!doc.load_buffer(xmlString.data(), xmlString.size())) throw platform::FormatError("RSA key is not XML");
  const pugi::xml_node root = doc.child("RSAKeyValue");
  if (!root) throw platform::FormatError("RSA key lacks RSAKeyValue");
  BigNum n, e;
  ReadElement(root, "Modulus", n);
  ReadElement(root, "Exponent", e);
  // `D` alone decides that the key is private. Once it is present, a missing `P` or other private
  // element raises FormatError instead of falling back to the public part.
  const bool isPrivate = static_cast<bool>(root.child("D"));
  BigNum d, p, q, dp, dq, qi;
  if (isPrivate) {
    ReadElement(root, "D", d);
    ReadElement(root, "P", p);
    ReadElement(root, "Q", q);
    ReadElement(root, "DP", dp);
    ReadElement(root, "DQ", dq);
    ReadElement(root, "InverseQ", qi);
  }

  // The builder keeps pointers to the numbers pushed, not copies, so the BigNum objects must
  // outlive the OSSL_PARAM_BLD_to_param call.
  OSSL_PARAM_BLD* build = OSSL_PARAM_BLD_new();
  bool ok = build && OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_N, n.n) &&
            OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_E, e.n);
  if (ok && isPrivate) {
    ok = OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_D, d.n) &&
         OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_FACTOR1, p.n) &&
         OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_FACTOR2, q.n) &&
         OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_EXPONENT1, dp.n) &&
         OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_EXPONENT2, dq.n) &&
         OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_COEFFICIENT1, qi.n);
  }
  OSSL_PARAM* params = ok ? OSSL_PARAM_BLD_to_param(build) : nullptr;
  // The parameter array stands on its own by now, so the builder can go; freeing null is allowed.
  OSSL_PARAM_BLD_free(build);
  auto impl = std::make_unique<RsaKey::Impl>();
  impl->isPrivate = isPrivate;
  PkeyContext pc;
  pc.ctx = params ? EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr) : nullptr;
  // A failure in any earlier step leaves `params` and then the context null, so this one test
  // covers them all.
  ok = pc.ctx && EVP_PKEY_fromdata_init(pc.ctx) > 0 &&
       EVP_PKEY_fromdata(pc.ctx, &impl->key, isPrivate ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY, params) > 0;
  // Freed before the check below, since the throw would otherwise leak it.
  OSSL_PARAM_free(params);
  if (!ok || !impl->key) {
    ERR_clear_error();
    throw platform::FormatError("RSA key does not import");
  }
  return RsaKey(std::move(impl));
}

bool Rsa::Encrypt(std::string_view xmlPublicKey, std::span<const std::uint8_t> data,
                  std::optional<platform::Bytes>& result) {
  return Oaep(true, xmlPublicKey, data, result);
}

bool Rsa::Decrypt(std::string_view xmlPrivateKey, std::span<const std::uint8_t> data,
                  std::optional<platform::Bytes>& result) {
  return Oaep(false, xmlPrivateKey, data, result);
}

}  // namespace HRX
