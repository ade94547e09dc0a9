// The gateway's two requests, both authorised with the account token: a character's token, and the account's
// characters. The callback hears the request's result unchanged (the answer text on success). Main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace VSP {

class SDKGateway {
 public:
  using GatewayCallback =
      std::function<void(bool success, const std::string& message, const std::optional<std::string>& content)>;

  // "/authorize/character"; without a device id the engine's device identifier is sent.
  static void GetJWTToken(const std::string& CharacterID, const std::string& Scope, GatewayCallback CallBack,
                          bool NeedCharacterIDs = false, const std::optional<std::string>& DeviceID = std::nullopt);
  // "/characters" by account id, or by account name when the id is empty.
  static void CharacterList(const std::string& AccountID, GatewayCallback CallBack,
                            const std::optional<std::string>& AccountName = std::nullopt);
};

}  // namespace VSP
