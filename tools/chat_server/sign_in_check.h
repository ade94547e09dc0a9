// The chat server's sign-in check, run by the server as its external authentication program: requests come on
// standard input and answers go to standard output, each framed by a two-byte big-endian length. A request is
// "auth:USER:SERVER:PASSWORD", "isuser:USER:SERVER" or one of the account-changing commands, which are refused
// (accounts are never registered on the chat server). An answer is the two bytes 0 1 (yes) or 0 0 (no).
//
// Who is accepted: on domain "localhost", the chat account "gateway2|GAME|CHARACTER" with an unexpired character
// token that the local gateway signed for that game and character, and the system sender "platform" with a system
// token signed with the same key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hrx::chat_server {

inline constexpr std::string_view kDomain = "localhost";
inline constexpr std::string_view kSystemUser = "platform";

// Whether `user` names an account that may exist (a well-formed chat account or the system sender).
bool IsKnownUser(std::string_view user);
// Whether `password` is a token that signs `user` in at `server`, at `nowSeconds` since 1970.
bool AcceptsSignIn(const std::string& key, std::string_view user, std::string_view server, const std::string& password,
                   std::int64_t nowSeconds);
// The answer to one request (without framing).
bool Answer(const std::string& key, std::string_view request, std::int64_t nowSeconds);
// Serves requests from `in` to `out` until the input ends or a frame is cut short. Returns the process status.
int ServeSignInChecks(const std::string& key, int in, int out);

// A system token for the system sender, valid for `seconds`.
std::string IssueSystemToken(const std::string& key, std::int64_t nowSeconds, std::int64_t seconds);
// A character token as the local gateway issues it (for the local chat peers, which have no account).
std::string IssueCharacterToken(const std::string& key, const std::string& game, const std::string& character,
                                std::int64_t nowSeconds, std::int64_t seconds);

}  // namespace hrx::chat_server
