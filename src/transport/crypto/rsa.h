// RSA with OAEP padding (SHA-1, MGF1 with SHA-1) over keys given as XML key-value text: a root `RSAKeyValue` with
// `Modulus` and `Exponent` for a public key, plus `P`, `Q`, `DP`, `DQ`, `InverseQ` and `D` for a private one, each
// the Base64 text of a big-endian unsigned integer. Key texts are secrets of the deployment and are never logged.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/core/binary_io.h"

namespace HRX {

// An imported RSA key; opaque outside the crypto code.
class RsaKey {
 public:
  struct Impl;
  explicit RsaKey(std::unique_ptr<Impl> impl);
  ~RsaKey();
  RsaKey(RsaKey&&) noexcept;
  RsaKey& operator=(RsaKey&&) noexcept;
  bool IsPrivate() const;
  Impl& Get() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

class RsaExtention {
 public:
  // The key of the text: the full private key when the private elements are present, else the public part.
  // Text that is not such a key raises FormatError (the message never quotes the text).
  static RsaKey fromXmlString(std::string_view xmlString);
};

class Rsa {
 public:
  // Each call imports the key afresh. On any failure (bad key text, wrong key, bad cipher text) the failure is logged
  // as an exception, `result` is emptied and the answer is false.
  static bool Encrypt(std::string_view xmlPublicKey, std::span<const std::uint8_t> data,
                      std::optional<platform::Bytes>& result);
  static bool Decrypt(std::string_view xmlPrivateKey, std::span<const std::uint8_t> data,
                      std::optional<platform::Bytes>& result);
};

}  // namespace HRX
