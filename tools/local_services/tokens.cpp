/*
 * Issues and checks signed tokens and manages the key file behind them. IssueToken encodes the
 * claims and signs the encoded text; VerifiedClaims repeats that signature over the received text
 * and decodes it only when the two agree. LoadKey creates a missing key, while ReadKey never
 * writes, so a process that must share an existing key uses ReadKey.
 */
#include "tokens.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace hrx::services {

// The digits are lower case, and VerifiedClaims compares them as text, so a signature in upper
// case does not match.
std::string Hex(const unsigned char* data, std::size_t size) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    out += kHex[data[i] >> 4];
    out += kHex[data[i] & 15];
  }
  return out;
}

std::string Base64Url(const std::string& text) {
  // The extra byte is for the terminating zero that EVP_EncodeBlock writes. One input byte needs 4
  // + 1 = 5 bytes here, and the resize then keeps 4.
  std::string out(4 * ((text.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  out.resize(static_cast<std::size_t>(n));
  for (char& c : out) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  while (!out.empty() && out.back() == '=') out.pop_back();
  return out;
}

std::optional<std::string> FromBase64Url(std::string text) {
  // Undoes Base64Url: the two letters are swapped back and the dropped padding is restored, as the
  // decoder takes only whole groups of four. "TQ" becomes "TQ==".
  for (char& c : text) {
    if (c == '-') c = '+';
    if (c == '_') c = '/';
  }
  while (text.size() % 4 != 0) text += '=';
  std::string out(text.size(), '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  std::size_t size = static_cast<std::size_t>(n);
  // The decoder returns 3 bytes for "TQ==", counting the padding as zeros; taking off one for each
  // "=" leaves 1.
  for (std::size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) --size;
  out.resize(size);
  return out;
}

// The signing key: read from its file, or made there with permissions for the user alone.
std::optional<std::string> LoadKey(const std::string& path) {
  std::ifstream in(path);
  std::string key;
  // A first line shorter than 32 characters counts as no key, and a new one replaces it; tokens
  // signed with an earlier key then no longer verify.
  if (in && std::getline(in, key) && key.size() >= 32) return key;
  unsigned char raw[32];
  if (RAND_bytes(raw, sizeof raw) != 1) return std::nullopt;
  // The 64 digits themselves are the signing key, not the 32 bytes they stand for, so the key is
  // the same whether just made or read back.
  key = Hex(raw, sizeof raw);
  const std::string temporary = path + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return std::nullopt;
  const std::string line = key + "\n";
  // A short write counts as a failure. The data is synced before the rename, so the final name is
  // not given to a file whose contents have yet to reach the disk.
  const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) return std::nullopt;
  return key;
}


std::optional<std::string> ReadKey(const std::string& path) {
  std::ifstream in(path);
  std::string key;
  if (in && std::getline(in, key) && key.size() >= 32) return key;
  return std::nullopt;
}

std::string SignWithKey(const std::string& key, const std::string& payload) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(payload.data()),
       payload.size(), mac, &size);
  return Hex(mac, size);
}

std::string IssueToken(const std::string& key, const std::string& claimsJson) {
  const std::string payload = Base64Url(claimsJson);
  return payload + "." + SignWithKey(key, payload);
}

std::optional<std::string> VerifiedClaims(const std::string& key, const std::string& token) {
  // The dot is not in the base64url alphabet, so the first one ends the payload.
  const auto dot = token.find('.');
  if (dot == std::string::npos) return std::nullopt;
  const std::string payload = token.substr(0, dot);
  const std::string expected = SignWithKey(key, payload);
  // The lengths are compared first because CRYPTO_memcmp reads expected.size() bytes from both
  // sides. Its running time does not depend on where the texts differ.
  if (token.size() - dot - 1 != expected.size() ||
      CRYPTO_memcmp(expected.data(), token.data() + dot + 1, expected.size()) != 0) {
    return std::nullopt;
  }
  return FromBase64Url(payload);
}

}  // namespace hrx::services
