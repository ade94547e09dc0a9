// The records of the account services that the game reads after binding, lookup and certification: a channel
// linked to the account, and the play-time state of the ID-card certification (the anti-addiction rules).
#pragma once

#include <cstdint>
#include <string>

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

}  // namespace VSP
