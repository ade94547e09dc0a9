// The records of the account services that the game reads after binding, lookup and certification: a channel
// linked to the account, and the play-time state of the ID-card certification (the anti-addiction rules).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/auth/login_proxy.h"

namespace VSP {

enum class CertifiedStatus : std::int32_t { NotCertified = -1, Certified = 0, Certifying = 1, CertifiedFail = 2 };

// One channel linked to the current account, as the lookup lists it.
struct ChannelAccount {
  Login::Platform UserType = Login::Platform::Unknown;
  std::string UserTypeString;  // as the service sent it
  std::string UserName;
  std::string LastLogin;
  std::string CreateTime;
};

struct AntiAddictionInfo {
  bool IsChinaPlayer = false;
  CertifiedStatus Status = CertifiedStatus::NotCertified;
  bool IsAdult = false;
  std::int64_t PlayLeftSecond = 0;
  std::int64_t PlayEndAt = 0;
  std::string SessionId;
  std::int32_t FailCount = 0;
  std::int32_t IsHoliday = 0;
  CertifiedStatus StatusLatest = CertifiedStatus::NotCertified;
};

// The platform a lookup entry's "user_type" names: the text in title case parsed as a platform's name or number,
// else GooglePlusV3 for its lower-case name, else Unknown.
Login::Platform ChannelPlatform(const std::string& userType);

class SDKAuthResultInfo;

// The readers of the account services' answers, as the binding, the lookup and the certification use them. None
// raises: a value that has no text form counts as missing, and a reader's failure is one of its results.
namespace BindingAnswers {

// The bind step's "account_id"; empty when the answer is no object or lacks it.
std::string AccountId(const std::string& text);

struct BoundAccount {
  bool object = false;  // the answer is a JSON object with at least one member
  std::string jwt;
  std::string id;  // "account_id_str"
};
BoundAccount ReadBoundAccount(const std::string& text);

// The gateway's character list of the bound account: a refusal (an "error_code", or an answer that is no object and
// so cannot tell), characters, or none.
enum class Characters { kRefused, kSome, kNone };
Characters ReadCharacters(const std::string& text);

// The link answer: only a JSON true, or the text true in any letter case, under "success".
bool ReadLinked(const std::string& text);

struct Lookup {
  enum class Result { kListed, kRefused, kFailed } result = Result::kFailed;
  std::vector<ChannelAccount> accounts;
  std::string error;  // what failed, for kFailed
};
Lookup ReadLookup(const std::string& text);

struct Certification {
  enum class Result { kStored, kRefused, kFailed } result = Result::kFailed;
  std::string error;  // what failed, for kFailed
};
// Stores the answer's values into `into` in their order; a value that fails leaves those before it stored.
Certification ReadCertification(const std::string& text, SDKAuthResultInfo& into);

}  // namespace BindingAnswers

}  // namespace VSP
