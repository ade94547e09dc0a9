/*
 * Answers sign-in requests by turning each one into a yes or no that depends only on the key, the
 * request text and the time. ServeSignInChecks unframes a request, Answer splits it, and
 * AcceptsSignIn compares the claims in the password with the account named by the user. No
 * accounts are stored, and nothing carries over from one request to the next. The two issuing
 * functions build tokens with the claims that AcceptsSignIn looks for, so claim names must change
 * on both sides together.
 */
#include "sign_in_check.h"

#include <unistd.h>

#include <nlohmann/json.hpp>

#include <array>
#include <vector>

#include "tokens.h"

namespace hrx::chat_server {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kAccountPrefix = "gateway2|";

struct ChatAccount {
  std::string game;
  std::string character;
};

// Splits "gateway2|g7|ann" into game "g7" and character "ann". Exactly two non-empty parts must
// follow the prefix: "gateway2||ann", "gateway2|g7|" and "gateway2|g7|ann|x" all yield nothing.
// AcceptsSignIn relies on neither part being empty.
std::optional<ChatAccount> ParseAccount(std::string_view user) {
  if (!user.starts_with(kAccountPrefix)) return std::nullopt;
  const std::string_view rest = user.substr(kAccountPrefix.size());
  const auto bar = rest.find('|');
  if (bar == std::string_view::npos || bar == 0 || bar + 1 >= rest.size()) return std::nullopt;
  const std::string_view character = rest.substr(bar + 1);
  if (character.find('|') != std::string_view::npos) return std::nullopt;
  return ChatAccount{std::string(rest.substr(0, bar)), std::string(character)};
}

// No claim is read unless VerifiedClaims returns text for this key and token.
std::optional<Json> Claims(const std::string& key, const std::string& token, std::int64_t now) {
  const auto text = hrx::services::VerifiedClaims(key, token);
  if (!text) return std::nullopt;
  // With exceptions turned off, bad JSON becomes a discarded value, which the object test below
  // turns away.
  Json claims = Json::parse(*text, nullptr, false);
  if (!claims.is_object()) return std::nullopt;
  const auto exp = claims.find("exp");
  // A token without a whole-number expiry is refused, and the expiry second itself is already too
  // late: with exp 1000 it passes at 999 and fails at 1000.
  if (exp == claims.end() || !exp->is_number_integer() || exp->get<std::int64_t>() <= now) return std::nullopt;
  return claims;
}

// Chat addresses are case-insensitive: the server hands the account name over in lower case.
std::string Lower(std::string text) {
  for (char& c : text) {
    // Only ASCII letters change; the bytes of other UTF-8 characters pass through as they are,
    // whatever the locale.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// A missing claim and one of another type both read as empty, which can't match the non-empty
// values AcceptsSignIn compares with.
std::string Text(const Json& claims, const char* name) {
  const auto found = claims.find(name);
  return found != claims.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// One read may return less than asked for, so it loops until the block is full. End of input and
// an error both give false.
bool ReadFully(int fd, unsigned char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, data + done, size - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteFully(int fd, const unsigned char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Splits at ':' into at most `parts` fields; the last keeps any further ':' (a password may hold them).
std::vector<std::string_view> Fields(std::string_view text, std::size_t parts) {
  std::vector<std::string_view> fields;
  // One place is kept for the remainder: "a:b:c" in two parts gives "a" and "b:c". Text without a
  // colon gives one field, so callers check the count before indexing. The fields are views into
  // the caller's text.
  while (fields.size() + 1 < parts) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) break;
    fields.push_back(text.substr(0, colon));
    text.remove_prefix(colon + 1);
  }
  fields.push_back(text);
  return fields;
}

}  // namespace

// Only the form of the name is judged; no list of characters is consulted.
bool IsKnownUser(std::string_view user) { return user == kSystemUser || ParseAccount(user).has_value(); }

bool AcceptsSignIn(const std::string& key, std::string_view user, std::string_view server, const std::string& password,
                   std::int64_t nowSeconds) {
  if (server != kDomain || password.empty()) return false;
  const auto claims = Claims(key, password, nowSeconds);
  if (!claims) return false;
  // The system sender is settled here, by its own kind of token; a character token can't sign it
  // in.
  if (user == kSystemUser) return Text(*claims, "kind") == "system" && Text(*claims, "sub") == kSystemUser;
  const auto account = ParseAccount(user);
  // Both sides are lowered because the token keeps the spelling it was issued with: a claim "Ann"
  // matches the account "ann".
  return account && Text(*claims, "kind") == "character" &&
         Lower(Text(*claims, "character")) == Lower(account->character) &&
         Lower(Text(*claims, "game")) == Lower(account->game);
}

bool Answer(const std::string& key, std::string_view request, std::int64_t nowSeconds) {
  const auto command = Fields(request, 2);
  if (command.size() < 2) return false;
  if (command[0] == "auth") {
    // Three parts at most, so in "USER:localhost:a:b" the password is "a:b".
    const auto fields = Fields(command[1], 3);
    return fields.size() == 3 && AcceptsSignIn(key, fields[0], fields[1], std::string(fields[2]), nowSeconds);
  }
  if (command[0] == "isuser") {
    const auto fields = Fields(command[1], 2);
    return fields.size() == 2 && fields[1] == kDomain && IsKnownUser(fields[0]);
  }
  return false;
}

int ServeSignInChecks(const std::string& key, int in, int out) {
  for (;;) {
    std::array<unsigned char, 2> header{};
    if (!ReadFully(in, header.data(), header.size())) return 0;
    // The high byte comes first: 1 and 4 mean 256 + 4 = 260 bytes. Two bytes cap a body at 65535.
    const std::size_t size = (static_cast<std::size_t>(header[0]) << 8) | header[1];
    std::vector<unsigned char> body(size);
    if (size > 0 && !ReadFully(in, body.data(), size)) return 0;
    const std::string_view request(reinterpret_cast<const char*>(body.data()), body.size());
    // The clock is read for each request, since the loop may run far longer than a token lasts.
    const std::int64_t now = std::time(nullptr);
    // The first two bytes are the answer's own length, 2; the other two are the answer.
    const std::array<unsigned char, 4> answer{0, 2, 0, static_cast<unsigned char>(Answer(key, request, now) ? 1 : 0)};
    if (!WriteFully(out, answer.data(), answer.size())) return 1;
  }
}

std::string IssueSystemToken(const std::string& key, std::int64_t nowSeconds, std::int64_t seconds) {
  const Json claims = {{"kind", "system"}, {"sub", std::string(kSystemUser)}, {"exp", nowSeconds + seconds}};
  return hrx::services::IssueToken(key, claims.dump());
}

std::string IssueCharacterToken(const std::string& key, const std::string& game, const std::string& character,
                                std::int64_t nowSeconds, std::int64_t seconds) {
  // The subject is a fixed text that AcceptsSignIn doesn't look at for characters; game and
  // character decide.
  const Json claims = {{"kind", "character"}, {"sub", "local-peer"}, {"exp", nowSeconds + seconds},
                       {"character", character}, {"game", game}};
  return hrx::services::IssueToken(key, claims.dump());
}

}  // namespace hrx::chat_server
