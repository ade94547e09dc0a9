// The tokens of the local account services and of the local chat server's sign-in check: base64url of the JSON
// claims, ".", and the hexadecimal HMAC-SHA256 of that first part under the services' signing key. The key lives in
// a file readable by its user alone; whoever holds the file can issue and check tokens.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace hrx::services {

std::string Hex(const unsigned char* data, std::size_t size);
std::string Base64Url(const std::string& text);
std::optional<std::string> FromBase64Url(std::string text);
// The signing key: read from its file, or made there with permissions for the user alone.
std::optional<std::string> LoadKey(const std::string& path);
// The key from its file only; nullopt when the file is missing or holds no key.
std::optional<std::string> ReadKey(const std::string& path);
// Hexadecimal HMAC-SHA256 of `payload` under `key`.
std::string SignWithKey(const std::string& key, const std::string& payload);
// A token over the JSON text of its claims.
std::string IssueToken(const std::string& key, const std::string& claimsJson);
// The JSON text of the claims of a token whose signature is good (its claims are not looked at).
std::optional<std::string> VerifiedClaims(const std::string& key, const std::string& token);

}  // namespace hrx::services
