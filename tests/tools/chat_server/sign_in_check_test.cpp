// The chat server's sign-in check: who it accepts, and its framing on the wire, written out by hand.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <thread>

#include "sign_in_check.h"
#include "tokens.h"

namespace hrx::chat_server {
namespace {

const std::string kKey = "0123456789abcdef0123456789abcdef";
// A fixed time keeps the expiry cases independent of the clock.
constexpr std::int64_t kNow = 1'800'000'000;

// The token is bound to both names after "gateway2" and lasts 60 seconds from kNow.
TEST(ChatSignInCheck, AcceptsOnlyATokenForThatCharacterAndGame) {
  const std::string token = IssueCharacterToken(kKey, "qel", "c9", kNow, 60);
  EXPECT_TRUE(AcceptsSignIn(kKey, "gateway2|qel|c9", "localhost", token, kNow));
  EXPECT_TRUE(AcceptsSignIn(kKey, "gateway2|QEL|C9", "localhost", token, kNow));  // the server lowers the name
  struct Case {
    const char* user;
    const char* server;
    std::string password;
    std::int64_t now;
  };
  // The first seven cases each spoil one thing: character, game, server, time, signature length,
  // key, or the password altogether. The last two swap the kinds, a character's token for
  // "platform" and a system token for a character.
  for (const auto& c : std::vector<Case>{
           {"gateway2|qel|c8", "localhost", token, kNow},
           {"gateway2|other|c9", "localhost", token, kNow},
           {"gateway2|qel|c9", "elsewhere", token, kNow},
           {"gateway2|qel|c9", "localhost", token, kNow + 61},
           {"gateway2|qel|c9", "localhost", token + "0", kNow},
           {"gateway2|qel|c9", "localhost", IssueCharacterToken("another-key-another-key-another-k", "qel", "c9", kNow, 60), kNow},
           {"gateway2|qel|c9", "localhost", "", kNow},
           {"platform", "localhost", token, kNow},
           {"gateway2|qel|c9", "localhost", IssueSystemToken(kKey, kNow, 60), kNow},
       }) {
    EXPECT_FALSE(AcceptsSignIn(kKey, c.user, c.server, c.password, c.now)) << c.user << " " << c.server;
  }
  EXPECT_TRUE(AcceptsSignIn(kKey, "platform", "localhost", IssueSystemToken(kKey, kNow, 60), kNow));
}

// Only the form counts here: "platform", or "gateway2" with exactly two non-empty parts after it.
TEST(ChatSignInCheck, KnowsWellFormedAccountsOnly) {
  for (const char* user : {"platform", "gateway2|g|c"}) EXPECT_TRUE(IsKnownUser(user)) << user;
  for (const char* user : {"", "gateway2|", "gateway2||c", "gateway2|g|", "gateway2|g|c|d", "someone"}) {
    EXPECT_FALSE(IsKnownUser(user)) << user;
  }
  EXPECT_TRUE(Answer(kKey, "isuser:gateway2|g|c:localhost", kNow));
  EXPECT_FALSE(Answer(kKey, "isuser:gateway2|g|c:elsewhere", kNow));
  // Requests to set a password or register are refused even for a well-formed account.
  EXPECT_FALSE(Answer(kKey, "setpass:gateway2|g|c:localhost:x", kNow));
  EXPECT_FALSE(Answer(kKey, "tryregister:gateway2|g|c:localhost:x", kNow));
  EXPECT_FALSE(Answer(kKey, "auth", kNow));
}

TEST(ChatSignInCheck, SpeaksTheServersFraming) {
  int requests[2];
  int answers[2];
  ASSERT_EQ(pipe(requests), 0);
  ASSERT_EQ(pipe(answers), 0);
  // ServeSignInChecks takes no time argument, so this token is issued at the real time, not at
  // kNow.
  const std::string token = IssueCharacterToken(kKey, "qel", "c9", std::time(nullptr), 60);
  // A password may hold ':'; only the first three split the request.
  const std::string good = "auth:gateway2|qel|c9:localhost:" + token;
  const std::string bad = "auth:gateway2|qel|c9:localhost:x:y";
  std::string wire;
  for (const auto& request : {good, bad}) {
    // The length goes first in two bytes, high byte first: 300 would be 1, 44.
    wire += static_cast<char>(request.size() >> 8);
    wire += static_cast<char>(request.size() & 0xff);
    wire += request;
  }
  // Appended as a char, because a string literal holding only a zero byte would append nothing.
  wire += '\x00';  // a frame cut short: the check ends
  ASSERT_EQ(write(requests[1], wire.data(), wire.size()), static_cast<ssize_t>(wire.size()));
  // Without this close the check, running on this same thread, would wait forever for the rest of
  // the last frame.
  close(requests[1]);
  EXPECT_EQ(ServeSignInChecks(kKey, requests[0], answers[1]), 0);
  // Closed before reading, so that missing answers end the read and do not block it.
  close(answers[1]);
  unsigned char out[16] = {};
  const ssize_t n = read(answers[0], out, sizeof out);
  ASSERT_EQ(n, 8);
  // Each answer is the length 2 followed by a two-byte 1 or 0: yes for the good token, no for the
  // bad one, nothing for the cut frame.
  const unsigned char expected[8] = {0, 2, 0, 1, 0, 2, 0, 0};
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 8), std::string(reinterpret_cast<const char*>(expected), 8));
  close(requests[0]);
  close(answers[0]);
}

TEST(ChatSignInCheck, TokensHaveTheServicesForm) {
  // base64url of the claims, ".", 64 hexadecimal digits of the HMAC-SHA256 of the first part.
  const std::string token = hrx::services::IssueToken(kKey, R"({"kind":"system"})");
  const auto dot = token.find('.');
  ASSERT_NE(dot, std::string::npos);
  // The claims are 17 bytes, which encode to 23 characters; the padding sign is left off.
  EXPECT_EQ(token.substr(0, dot), "eyJraW5kIjoic3lzdGVtIn0");
  EXPECT_EQ(token.size() - dot - 1, 64u);
  EXPECT_EQ(hrx::services::VerifiedClaims(kKey, token), R"({"kind":"system"})");
  // The changed last character differs only in bits that carry no data, so the signature has to
  // cover the encoded text, not just the decoded claims.
  EXPECT_FALSE(hrx::services::VerifiedClaims(kKey, "eyJraW5kIjoic3lzdGVtIn1" + token.substr(dot)));
}

}  // namespace
}  // namespace hrx::chat_server
