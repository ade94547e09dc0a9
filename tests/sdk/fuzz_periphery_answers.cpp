// Any bytes as an answer of the bind step, the gateway's character list, the account link, the channel lookup, the
// certification or the translation service: the readers never raise or crash, and a certification that fails keeps
// what it stored before the failing value.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/console.h"
#include "sdk/auth/account_binding.h"
#include "sdk/core/sdk_records.h"
#include "sdk/services/translation_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (platform::Console::SetEnabled(false), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  using namespace VSP::BindingAnswers;
  (void)AccountId(text);
  (void)ReadBoundAccount(text);
  (void)ReadCharacters(text);
  (void)ReadLinked(text);
  const Lookup lookup = ReadLookup(text);
  if (lookup.result != Lookup::Result::kListed && !lookup.accounts.empty()) __builtin_trap();
  VSP::SDKAuthResultInfo result;
  (void)ReadCertification(text, result);
  std::optional<std::string> translated;
  (void)VSP::TranslationManager::ReadAnswer(text, translated);
  return 0;
}
