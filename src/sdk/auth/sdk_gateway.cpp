/*
 * Turns two questions about characters into POST requests to the "gateway" service, sent through
 * SDKCore::VSPAccountRequest. Nothing is kept between calls: the callback moves into the request,
 * except when CharacterList refuses its input and answers by itself.
 */
#include "sdk/auth/sdk_gateway.h"

#include "platform/render/system_info.h"
#include "sdk/core/sdk_core.h"

namespace VSP {

void SDKGateway::GetJWTToken(const std::string& CharacterID, const std::string& Scope, GatewayCallback CallBack,
                             bool NeedCharacterIDs, const std::optional<std::string>& DeviceID) {
  SDKCore::Values params;
  params.Set("current_character_id", CharacterID);
  params.Set("need_character_ids", std::string(NeedCharacterIDs ? "true" : "false"));
  params.Set("scope", Scope);
  // The identifier is queried even when DeviceID is given, because value_or evaluates its argument
  // first. A present but empty DeviceID is sent as it is.
  params.Set("device_id", DeviceID.value_or(platform::SystemInfo::DeviceUniqueIdentifier()));
  SDKCore::VSPAccountRequest("gateway", "/authorize/character", SDKCore::Method::Post, std::move(params),
                             std::move(CallBack));
}

void SDKGateway::CharacterList(const std::string& AccountID, GatewayCallback CallBack,
                               const std::optional<std::string>& AccountName) {
  const std::string name = AccountName.value_or("");
  if (AccountID.empty() && name.empty()) {
    // This answer arrives before CharacterList returns, and no request is sent.
    if (CallBack) CallBack(false, "AccountID 和 AccountName 不能同时为空,必须有一个参数", std::nullopt);
    return;
  }
  SDKCore::Values params;
  // The id wins: with id "42" and name "Ann", only account_id goes out.
  if (!AccountID.empty()) {
    params.Set("account_id", AccountID);
  } else {
    params.Set("account_name", name);
  }
  SDKCore::VSPAccountRequest("gateway", "/characters", SDKCore::Method::Post, std::move(params), std::move(CallBack));
}

}  // namespace VSP
