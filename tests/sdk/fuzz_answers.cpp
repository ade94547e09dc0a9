// Any bytes as an answer of the account service, the gateway, the locator or the account record: the readers log
// what they refuse and never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/console.h"
#include "sdk/auth/sdk_auth.h"
#include "sdk/core/names.h"
#include "sdk/core/sdk_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (platform::Console::SetEnabled(false), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  VSP::SDKAuthResultInfo account;
  account.SetAuth2Info(std::optional<std::string>(text));
  (void)account.ToString();
  VSP::SDKGateWayResultInfo gateway;
  gateway.SetGateway2Info(std::optional<std::string>(text));
  (void)VSP::AuthAccountInfo::SetAuthAccountInfo(text).ToString();
  auto& names = VSP::Names::SharedInstance();
  if (names.ParsingInitCallback(text)) {
    (void)names.GetServerUrl("auth2");
    (void)names.GetChatServer();
  }
  return 0;
}
