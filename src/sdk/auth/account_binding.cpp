// Binding a further channel to the signed-in account, the lookup of the account's channels and the ID-card
// certification. Every failure of the binding ends in exactly one answer with a code of 100 to 108; a reader that
// meets a bad value ends in the code of its step.
#include "sdk/auth/account_binding.h"

#include <nlohmann/json.hpp>

#include <vector>

#include "platform/core/console.h"
#include "platform/core/numbers.h"
#include "platform/render/system_info.h"
#include "sdk/auth/sdk_auth.h"
#include "sdk/core/json_read.h"
#include "sdk/core/names.h"
#include "sdk/core/sdk_core.h"
#include "sdk/core/v3_sdk_manager.h"

namespace VSP {

namespace {

using Code = SDKAuth::AuthV3CallbackCode;

void AnswerBinding(const SDKAuth::AuthCallBack& cb, Code code, const std::string& message, const std::any& data) {
  if (cb) cb(code, message, data);
}

std::string AsciiLower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Each word's first letter upper case, the rest lower case; a word is a run of letters and digits.
std::string TitleCase(const std::string& text) {
  std::string out = text;
  bool start = true;
  for (char& c : out) {
    const bool wordChar = IsLetter(c) || (c >= '0' && c <= '9');
    if (IsLetter(c)) {
      if (start && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (!start && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    // A digit counts as part of a word: "v3abc" becomes "V3abc" and "3abc" stays as it is, while
    // "my_game" becomes "My_Game" because "_" ends a word.
    start = !wordChar;
  }
  return out;
}

constexpr Login::Platform kPlatforms[] = {Login::Platform::Facebook,  Login::Platform::Apple,
                                          Login::Platform::GooglePlusV3, Login::Platform::HuaweiHms,
                                          Login::Platform::OpenWeixin, Login::Platform::Anonymous,
                                          Login::Platform::Channel,   Login::Platform::Unknown};

// The text of `key`, empty when missing; a value that has no text form (a JSON null) raises FormatError.
std::string Text(const Json& map, std::string_view key) { return SafeGetString(&map, key); }

void AppendLine(std::string& process, const std::string& line) { process += line + "\n"; }

SDKAuthImplement& Self() { return SDKAuthImplement::SharedManager(); }

// These fields carry the second account from one step to the next and live in the shared
// SDKAuthImplement, so bindings have to run one at a time. The platform and the process text are
// not cleared here; SignInAgain sets them.
void ClearBinding() {
  auto& self = Self();
  self._bindUser.clear();
  self._bindPassword.clear();
  self._bindAccountId.clear();
  self._bindAccountJWTToken.clear();
}

// The last step, reached only when CheckCharacters found no characters. It builds on the fields
// stored by SignInAgain and Authorize, and sends the channel's credentials so that the server ties
// them to the signed-in account.
void Link(SDKAuth::AuthCallBack callBack) {
  auto& self = Self();
  std::string user = self._bindUser;
  // Only the part of a Facebook id before the first colon is sent: "123:abc" becomes "123".
  // Without a colon find gives npos and the id stays whole.
  if (self._bindPlatform == Login::Platform::Facebook) user = user.substr(0, user.find(':'));
  const std::string linkUser = AsciiLower(Login::PlatformName(self._bindPlatform)) + ":" + user;
  platform::Console::Warning("BindAccount6 VSP...linkUser:" + linkUser);
  SDKCore::Values fields;
  fields.Set("for_user", std::string("me"));
  fields.Set("user", linkUser);
  fields.Set("password", self._bindPassword);
  SDKCore::VSPAccountRequest(
      "auth2", "/account_link", SDKCore::Method::Post, std::move(fields),
      [callBack](bool ok, const std::string&, const std::optional<std::string>& content) {
        const std::string text = content.value_or("");
        if (!ok) {
          AnswerBinding(callBack, Code::AUTH_BIND_ACCOUNT_THIRD_CHANNEL_BIND_ERROR,
                        "AUTH_BIND_ACCOUNT_THIRD_CHANNEL_BIND_ERROR", text);
          return;
        }
        // A request that went through is not yet a link: the body has to say so, else the answer
        // is the same code as for a failed request.
        if (BindingAnswers::ReadLinked(text)) {
          AnswerBinding(callBack, Code::AUTH_SUCCESS, "BIND_SUCCESS!", text);
        } else {
          AnswerBinding(callBack, Code::AUTH_BIND_ACCOUNT_THIRD_CHANNEL_BIND_ERROR,
                        "AUTH_BIND_ACCOUNT_THIRD_CHANNEL_BIND_ERROR", text);
        }
      });
}

// Asks for the characters of the channel's own account, the one Authorize obtained, and goes on to
// Link only when there are none. Every other outcome ends the binding here.
void CheckCharacters(SDKAuth::AuthCallBack callBack) {
  auto& self = Self();
  SDKCore::Values fields;
  fields.Set("account_id", self._bindAccountId);
  SDKCore::Values headers;
  // The request concerns the other account, so it carries a token made from that account's JWT,
  // not from the signed-in account's.
  headers.Set(SDKCore::JWTTokenKey, SDKCore::CreateJWTToken(self._bindAccountJWTToken));
  SDKCore::VSPResuest(
      "gateway", "/characters", SDKCore::Method::Post, std::move(fields),
      [callBack](bool ok, const std::string&, const std::optional<std::string>& content) {
        const std::string text = content.value_or("");
        if (!ok) {
          platform::Console::Error("BindAccount3 the bound account's characters could not be read");
          AnswerBinding(callBack, Code::AUTH_BIND_ACCOUNT_THIRD_CHANNEL_GET_CHARACTER_LIST_ERROR,
                        "AUTH_BIND_ACCOUNT_THIRD_CHANNEL_GET_CHARACTER_LIST_ERROR " + Self().BindProcess, text);
          return;
        }
        const auto characters = BindingAnswers::ReadCharacters(text);
        if (characters == BindingAnswers::Characters::kRefused) {
          AnswerBinding(callBack, Code::AUTH_BIND_ACCOUNT_THIRD_CHANNEL_GET_CHARACTER_LIST_ERROR,
                        "AUTH_BIND_ACCOUNT_THIRD_CHANNEL_GET_CHARACTER_LIST_ERROR", text);
        } else if (characters == BindingAnswers::Characters::kSome) {
          AnswerBinding(callBack, Code::AUTH_BIND_ACCOUNT_THIRD_CHANNEL_HAS_CHARACTERS,
                        "AUTH_BIND_ACCOUNT_THIRD_CHANNEL_HAS_CHARACTERS", text);
        } else {
          Link(callBack);
        }
      },
      std::move(headers));
}

// Turns the authorisation answer into the id and JWT of the channel's own account. Two failures
// are told apart: a text that is no JSON object or an empty one, and an object that lacks one of
// the two values.
void ReadBoundAccount(const std::string& text, SDKAuth::AuthCallBack callBack) {
  auto& self = Self();
  const auto bound = BindingAnswers::ReadBoundAccount(text);
  if (!bound.object) {
    AnswerBinding(callBack, Code::AUTHBIND_ACCOUNT_THIRD_CHANNEL_AUTHORIZE_JSON_ERROR,
                  "AUTHBIND_ACCOUNT_THIRD_CHANNEL_AUTHORIZE_JSON_ERROR " + self.BindProcess, text);
    return;
  }
  const std::string& jwt = bound.jwt;
  const std::string& id = bound.id;
  if (jwt.empty() || id.empty()) {
    AnswerBinding(callBack, Code::AUTHBIND_ACCOUNT_THIRD_CHANNEL_JWT_ERROR,
                  "AUTHBIND_ACCOUNT_THIRD_CHANNEL_JWT_ERROR " + self.BindProcess, text);
    return;
  }
  self._bindAccountJWTToken = jwt;
  self._bindAccountId = id;
  AppendLine(self.BindProcess, "RespondsBindAccountGetCharacterList : " + id);
  CheckCharacters(std::move(callBack));
}

// Must follow a successful sign-in to the channel, since the user and token are whatever SDKLogin
// holds at this moment. They are kept for Link, which sends them again after two further requests.
void Authorize(Login::Platform platform, SDKAuth::AuthCallBack callBack) {
  auto& self = Self();
  self._bindUser = SDKLogin::UserId();
  self._bindPassword = SDKLogin::Token();
  if (self._bindUser.empty() || self._bindPassword.empty()) {
    AppendLine(self.BindProcess, "Bind _bindUser isNUll or _bindPassword isNull");
    AnswerBinding(callBack, Code::AUTH_BIND_ACCOUNT_THIRD_CHANNEL_AUTHORIZE_PARAMETER_ERROR,
                  "AUTH_BIND_ACCOUNT_THIRD_CHANNEL_AUTHORIZE_PARAMETER_ERROR", std::string());
    return;
  }
  const auto* param = self.InitParameters(platform);
  // A Udid set for this channel comes first; when it is missing or empty, the general one takes
  // its place.
  const std::string udid = param != nullptr && !param->Udid.empty() ? param->Udid : self.Udid;
  AppendLine(self.BindProcess, "BindAuthorize: " + self.ClientID() + ", " + self._bindUser + ", " + udid + ", " +
                                   Login::PlatformName(platform));
  self.BindAuthorize(self.ClientID(), self._bindUser, self._bindPassword, udid, platform,
                     [callBack](bool ok, const std::string&, const std::any& data) {
                       auto& me = Self();
                       if (!ok) {
                         platform::Console::Error("BindAccount2 the channel's own account was not authorised");
                         AnswerBinding(callBack, Code::AUTH_BIND_ACCOUNT_THIRD_CHANNEL_AUTHORIZE_ERROR,
                                       "AUTH_BIND_ACCOUNT_THIRD_CHANNEL_AUTHORIZE_ERROR" + me.BindProcess, data);
                         return;
                       }
                       AppendLine(me.BindProcess, "BindAuthorize Success");
                       ReadBoundAccount(DataText(data), callBack);
                     });
}

// Signs the channel out and in again, so the credentials read by Authorize come from a new
// sign-in. The sign-in follows whatever the result of the sign-out was; that result only goes into
// the process text, which begins anew with each binding.
void SignInAgain(Login::Platform platform, SDKAuth::AuthCallBack callBack) {
  Self().BindProcess.clear();
  SDKLogin::Logout(platform, [platform, callBack](Login::ResultCode code, const std::string&, const std::any&) {
    auto& self = Self();
    self.BindProcess = "BindProcess2 LogOut Result:" + std::string(code == Login::ResultCode::OK ? "OK" : "Error");
    self._bindPlatform = platform;
    SDKLogin::Login(
        platform,
        [platform, callBack](Login::ResultCode logged, const std::string& message, const std::any& data) {
          auto& me = Self();
          if (logged != Login::ResultCode::OK) {
            AppendLine(me.BindProcess, message);
            platform::Console::Error("BindAccount1 the channel sign-in failed");
            AnswerBinding(callBack, Code::AUTH_BIND_ACCOUNT_THIRD_CHANNEL_LOGIN_ERROR, me.BindProcess, data);
            return;
          }
          AppendLine(me.BindProcess, "Login Success");
          platform::Console::Warning("BindAccount4 signed in to " + Login::PlatformName(platform));
          Authorize(platform, callBack);
        },
        false, "");
  });
}

// Without a proxy the channel's init would never answer; the binding ends at once as an init failure.
bool HasProxy(Login::Platform platform, const SDKAuth::AuthCallBack& callBack) {
  if (Login::Proxy::P(platform)) return true;
  AnswerBinding(callBack, Code::AUTH_BIND_ACCOUNT_THIRD_CHANNEL_INIT_ERROR,
                Login::PlatformName(platform) + " init error", std::string());
  return false;
}

// The steps run as a chain of callbacks: PrivateInit, SignInAgain, Authorize, ReadBoundAccount,
// CheckCharacters, Link. Each either starts the next or answers the caller and stops, which is
// what keeps it to one answer; a new step has to hold to that.
void BindWithProxyInit(Login::Platform platform, SDKAuth::AuthCallBack callBack, const std::any& extension) {
  ClearBinding();
  if (!HasProxy(platform, callBack)) return;
  Self().PrivateInit(
      platform,
      [platform, callBack](Login::ResultCode code, const std::string&, const std::any&) {
        if (code != Login::ResultCode::OK) {
          AnswerBinding(callBack, Code::AUTH_BIND_ACCOUNT_THIRD_CHANNEL_INIT_ERROR,
                        Login::PlatformName(platform) + " init error", std::string());
          return;
        }
        SignInAgain(platform, callBack);
      },
      extension);
}

}  // namespace

namespace BindingAnswers {

// An empty result stands alike for a text that is no object, a missing field and a value without a
// text form. BindAuthorize takes it as a refusal.
std::string AccountId(const std::string& text) {
  const auto answer = ParseObject(text);
  if (!answer) return {};
  try {
    return Text(*answer, "account_id");
  } catch (const std::exception&) {
    return {};
  }
}

// `object` stays false for a text that is no JSON object and for "{}", which the caller answers as
// a JSON error. An object with a missing or unusable value sets it to true and ends as a JWT error
// instead.
BoundAccount ReadBoundAccount(const std::string& text) {
  BoundAccount bound;
  const auto answer = ParseObject(text);
  if (!answer || answer->empty()) return bound;
  bound.object = true;
  try {
    bound.jwt = Text(*answer, "jwt");
    bound.id = Text(*answer, "account_id_str");
  } catch (const std::exception&) {
    // Clearing the JWT marks the failure whichever value raised it, as the caller refuses when
    // either one is empty.
    bound.jwt.clear();
  }
  return bound;
}

Characters ReadCharacters(const std::string& text) {
  const auto answer = ParseObject(text);
  if (!answer) return Characters::kRefused;
  try {
    if (!Text(*answer, "error_code").empty()) return Characters::kRefused;
  } catch (const std::exception&) {
    return Characters::kRefused;
  }
  const Json* characters = Find(*answer, "characters");
  // Only a filled array counts as characters: {"characters":[{}]} gives kSome, while an empty
  // array, a missing field or a value of another type gives kNone, and the binding goes on.
  return characters != nullptr && characters->is_array() && !characters->empty() ? Characters::kSome
                                                                                 : Characters::kNone;
}

bool ReadLinked(const std::string& text) {
  const auto answer = ParseObject(text);
  const Json* success = answer ? Find(*answer, "success") : nullptr;
  if (success == nullptr) return false;
  // The flag may come as a boolean or as text: true, "true" and "True" count, while 1, "1" or a
  // missing field do not.
  if (success->is_boolean()) return success->get<bool>();
  return success->is_string() && AsciiLower(success->get<std::string>()) == "true";
}

Lookup ReadLookup(const std::string& text) {
  Lookup lookup;
  try {
    const auto answer = ParseObject(text);
    if (!answer) throw platform::FormatError("the answer is no JSON object");
    // Here a code of one character is no refusal: "0" passes and "10" refuses, unlike the other
    // readers, which refuse on any code that is not empty.
    if (Text(*answer, "error_code").size() >= 2) {
      lookup.result = Lookup::Result::kRefused;
      return lookup;
    }
    const Json& accounts = At(*answer, "accounts");
    // Accounts that are not an array give an empty list, and the lookup still counts as listed.
    if (accounts.is_array()) {
      for (const Json& entry : accounts) {
        // An entry that is no object is read as an empty one, so it stays in the list with empty
        // texts and the count is kept.
        const Json object = entry.is_object() ? entry : Json::object();
        ChannelAccount account;
        account.UserTypeString = Text(object, "user_type");
        account.UserType = ChannelPlatform(account.UserTypeString);
        account.UserName = Text(object, "user_name");
        account.LastLogin = Text(object, "last_login");
        account.CreateTime = Text(object, "create_time");
        lookup.accounts.push_back(std::move(account));
      }
    }
    lookup.result = Lookup::Result::kListed;
  } catch (const std::exception& e) {
    // One bad value drops the entries read before it too, so a failed lookup carries no partial
    // list.
    lookup.accounts.clear();
    lookup.error = e.what();
    lookup.result = Lookup::Result::kFailed;
  }
  return lookup;
}

Certification ReadCertification(const std::string& text, SDKAuthResultInfo& into) {
  Certification certification;
  try {
    const auto answer = ParseObject(text);
    if (!answer) throw platform::FormatError("the answer is no JSON object");
    if (!Text(*answer, "error_code").empty()) {
      certification.result = Certification::Result::kRefused;
      return certification;
    }
    // The values go straight into the caller's result, one by one in this order. A refusal has
    // changed nothing, but a bad value stops the reading where it stands: with an unusable
    // "is_adult", the fail count and the status are already the new ones and the rest keep their
    // old values.
    into.anti_fail_count = ToInt32(At(*answer, "fail_count"), "fail_count");
    into.anti_status = ToInt32(At(*answer, "status"), "status");
    into.anti_is_adult = ToBool(At(*answer, "is_adult"), "is_adult");
    into.anti_play_left_seconds = ToInt64(At(*answer, "play_left_seconds"), "play_left_seconds");
    into.anti_play_end_at = ToInt64(At(*answer, "play_end_at"), "play_end_at");
    into.anti_is_holiday = ToInt32(At(*answer, "is_holiday"), "is_holiday");
    into.anti_status_latest = ToInt32(At(*answer, "status_latest"), "status_latest");
    certification.result = Certification::Result::kStored;
  } catch (const std::exception& e) {
    certification.error = e.what();
    certification.result = Certification::Result::kFailed;
  }
  return certification;
}

}  // namespace BindingAnswers

// Tries three readings in turn: a known channel name in title case, a number, and the lower-case
// name of GooglePlusV3. What fits none of them is Unknown.
Login::Platform ChannelPlatform(const std::string& userType) {
  const std::string title = TitleCase(userType);
  for (const Login::Platform platform : kPlatforms) {
    if (Login::PlatformName(platform) == title) return platform;
  }
  if (const auto number = platform::ParseInt64(title)) {
    // The range test keeps the cast from cutting off high bits; 4294967297 would turn into 1 in 32
    // bits. The number is not looked up in kPlatforms, so a caller can get a value that is not
    // listed there.
    if (*number >= INT32_MIN && *number <= INT32_MAX) return static_cast<Login::Platform>(*number);
  }
  // Compares the text as it came: title case leaves one capital per word at most, so a name with
  // more of them cannot match in the loop above.
  if (userType == AsciiLower(Login::PlatformName(Login::Platform::GooglePlusV3))) return Login::Platform::GooglePlusV3;
  return Login::Platform::Unknown;
}

// Asks the auth service for the account that belongs to a channel user and answers through
// `callBack` with the body as text. Success needs both a request that went through and an
// account_id in the body.
void SDKAuthImplement::BindAuthorize(const std::string& clientId, const std::string& User, const std::string& Password,
                                     const std::string& UDID, Login::Platform platform,
                                     SDKAuth::AuthLoginCallBack callBack, const std::optional<std::string>& scope) {
  std::string url = Names::SharedInstance().GetServerUrl("auth2") +
                    (platform == Login::Platform::Anonymous ? "/authorize_third/anonymous" : "/authorize_third");
  url += (url.find('?') != std::string::npos ? "&client_id=" : "?client_id=") + clientId;
  const auto& info = V3SDKManager::Manager().appInfo();
  const std::string user = AsciiLower(Login::PlatformName(platform)) + ":" + User;
  const std::string scopes = scope.value_or(Scope());
  const std::string deviceId = platform::SystemInfo::DeviceUniqueIdentifier();
  const std::string clientKey = ClientKey();
  // Nothing is sent when one of these is missing, and the callback runs before this method
  // returns. The game id is not among them: without app info it goes out empty.
  if (clientId.empty() || User.empty() || Password.empty() || scopes.empty() || deviceId.empty() || UDID.empty() ||
      clientKey.empty()) {
    if (callBack) callBack(false, "param error", std::string());
    return;
  }
  Http2::Fields fields;
  fields.Set("game_id", info ? info->GameId : std::string());
  fields.Set("client_id", clientId);
  fields.Set("user", user);
  fields.Set("password", Password);
  fields.Set("scope", scopes);
  fields.Set("device_id", deviceId);
  fields.Set("udid", UDID);
  fields.Set("client_key", clientKey);
  // Authorize passes the same token as the password, so in a binding both fields come from one
  // source.
  fields.Set("session", SDKLogin::Token());
  Http2::Post(url, fields, [platform, callBack](bool ok, const std::string&, const std::optional<std::string>& content) {
    if (!callBack) return;
    if (!ok) {
      callBack(false, Login::PlatformName(platform) + " Authorize error.", content.value_or(""));
      return;
    }
    const std::string text = content.value_or("");
    if (BindingAnswers::AccountId(text).empty()) {
      callBack(false, "auth error", text);
    } else {
      callBack(true, "success", text);
    }
  });
}

void SDKAuth::BindAccount(Login::Platform platform, AuthCallBack Callback, const std::any& Extension) {
  BindWithProxyInit(platform, std::move(Callback), Extension);
}

// Takes the same path as BindAccount; the overload below differs in that it brings its own init
// parameters and goes through InitV3.
void SDKAuth::BindAccountV3(Login::Platform Platform, AuthCallBack Callback, const std::any& Extension) {
  BindWithProxyInit(Platform, std::move(Callback), Extension);
}

void SDKAuth::BindAccountV3(const SDKAuthInitparameter& Param, AuthCallBack CallBack) {
  const Login::Platform platform = Param.Platform;
  if (!HasProxy(platform, CallBack)) return;
  Self().InitV3(Param, [platform, CallBack](Code code, const std::string& message, const std::any& data) {
    if (code != Code::AUTH_SUCCESS) {
      AnswerBinding(CallBack, code, message, data);
      return;
    }
    ClearBinding();
    SignInAgain(platform, CallBack);
  });
}

// The data is a list of ChannelAccount on success and an empty one when the request or its answer
// fails; only the missing account id, answered before anything is sent, comes with a string. A
// caller that casts the data has to allow for both types.
void SDKAuth::AccountFind(AuthCallBack CallBack) {
  const std::string accountId = Self().CurrentAccountID();
  if (accountId.empty()) {
    AnswerBinding(CallBack, Code::AUTH_MISSING_PARAMTERS, "Missing AccountId!", std::string());
    return;
  }
  SDKCore::Values fields;
  fields.Set("account_id", accountId);
  SDKCore::VSPAccountRequest(
      "auth2", "/account/find", SDKCore::Method::Get, std::move(fields),
      [CallBack](bool ok, const std::string& message, const std::optional<std::string>& content) {
        if (!ok || !content) {
          AnswerBinding(CallBack, Code::AUTH_UNKNOWN_ERROR, "Get Account Error!" + message,
                        std::vector<ChannelAccount>());
          return;
        }
        auto lookup = BindingAnswers::ReadLookup(*content);
        switch (lookup.result) {
          case BindingAnswers::Lookup::Result::kRefused:
            AnswerBinding(CallBack, Code::AUTH_UNKNOWN_ERROR, *content, std::vector<ChannelAccount>());
            break;
          case BindingAnswers::Lookup::Result::kFailed:
            AnswerBinding(CallBack, Code::AUTH_UNKNOWN_ERROR, "Get Account Error!" + lookup.error,
                          std::vector<ChannelAccount>());
            break;
          case BindingAnswers::Lookup::Result::kListed:
            AnswerBinding(CallBack, Code::AUTH_SUCCESS, "Success!", std::move(lookup.accounts));
            break;
        }
      });
}

// Needs a signed-in account, as the token and the id are taken from its stored result when the
// call is made. The data is an AntiAddictionInfo on success and a string otherwise.
void SDKAuth::makeCertification(const std::string& name, const std::string& IDcard, AuthCallBack CallBack) {
  auto& manager = V3SDKManager::Manager();
  SDKCore::Values fields;
  fields.Set("id_name", name);
  fields.Set("id_num", IDcard);
  fields.Set("access_token", manager.AuthResultInfo().access_token);
  fields.Set("account_id", platform::FormatInt(manager.AuthResultInfo().account_id));
  SDKCore::VSPAccountRequest(
      "auth2", "/account/idcard/authentication", SDKCore::Method::Post, std::move(fields),
      [CallBack](bool ok, const std::string& message, const std::optional<std::string>& content) {
        if (!ok || !content) {
          AnswerBinding(CallBack, Code::AUTH_UNKNOWN_ERROR, "Make Certification Error!" + message, std::string());
          return;
        }
        // The sign-in result is fetched again when the answer arrives and is changed in place.
        // GetCertificationInfo below takes the new values from there, so this reading has to come
        // first.
        const auto certification =
            BindingAnswers::ReadCertification(*content, V3SDKManager::Manager().AuthResultInfo());
        switch (certification.result) {
          case BindingAnswers::Certification::Result::kRefused:
            AnswerBinding(CallBack, Code::AUTH_UNKNOWN_ERROR, *content, std::string());
            break;
          case BindingAnswers::Certification::Result::kFailed:
            AnswerBinding(CallBack, Code::AUTH_UNKNOWN_ERROR, "Make Certification Error!" + certification.error,
                          std::string());
            break;
          case BindingAnswers::Certification::Result::kStored:
            AnswerBinding(CallBack, Code::AUTH_SUCCESS, "Success!", GetCertificationInfo());
            break;
        }
      });
}

// Sends nothing: it copies what the sign-in result holds now, including the values of the last
// certification that was read. The is_cn_player flag and the session id are not touched by
// ReadCertification.
AntiAddictionInfo SDKAuth::GetCertificationInfo() {
  const auto& result = V3SDKManager::Manager().AuthResultInfo();
  AntiAddictionInfo info;
  info.IsChinaPlayer = result.is_cn_player;
  info.Status = static_cast<CertifiedStatus>(result.anti_status);
  info.IsAdult = result.anti_is_adult;
  info.PlayLeftSecond = result.anti_play_left_seconds;
  info.PlayEndAt = result.anti_play_end_at;
  info.SessionId = result.anti_session_id;
  info.FailCount = result.anti_fail_count;
  info.IsHoliday = result.anti_is_holiday;
  info.StatusLatest = static_cast<CertifiedStatus>(result.anti_status_latest);
  return info;
}

}  // namespace VSP
