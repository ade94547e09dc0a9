/*
 * Translates one text into several languages by sending a GET request for each language and
 * gathering the answers into a single response. A request that fails the first checks is answered
 * at once and nothing is sent. Otherwise the handlers share one Gathering, and the one that brings
 * in the last answer calls the response.
 */
#include "sdk/services/translation_manager.h"

#include <nlohmann/json.hpp>

#include <memory>

#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "sdk/core/json_read.h"
#include "sdk/core/sdk_core.h"
#include "sdk/core/v3_sdk_manager.h"

namespace VSP {

namespace {
platform::RunLocal<TranslationManager> g_manager;

// The answers of one Request, shared by its per-language handlers.
struct Gathering {
  TranslationResponse response;
  std::vector<TranslationResponseItem> results;
  std::size_t languageCount = 0;
  std::size_t callBackCode = 0;
};

// The first failed check decides the text. Request dereferences the languages and the source text
// without testing them again, so both checks must stay ahead of it.
std::optional<std::string> Refusal(const TranslationRequest& request) {
  if (!request.destinationLanguages || request.destinationLanguages->empty()) {
    return "translation: not specify destination languages";
  }
  if (!request.sourceText || request.sourceText->empty()) return "translation: not specify source text";
  if (V3SDKManager::Manager().CharacterToken().empty()) {
    return "translation: CharacterToken is empty, sign in with a character first";
  }
  return std::nullopt;
}
}  // namespace

TranslationManager& TranslationManager::sharedManager() { return *g_manager; }

// Takes the first translation only: {"data":{"translations":[{"translatedText":"Hallo"}]}} gives
// "Hallo". A "translatedText" that is not a string still returns true, with no text; on false
// `translated` is left as it was.
bool TranslationManager::ReadAnswer(const std::string& answer, std::optional<std::string>& translated) {
  const auto parsed = ParseObject(answer);
  if (!parsed) return false;
  const Json* data = Find(*parsed, "data");
  const Json* translations = data ? Find(*data, "translations") : nullptr;
  if (translations == nullptr || !translations->is_array() || translations->empty()) return false;
  const Json* text = Find(translations->front(), "translatedText");
  if (text == nullptr) return false;
  translated = text->is_string() ? std::optional<std::string>(text->get<std::string>()) : std::nullopt;
  return true;
}

void TranslationManager::Request(const TranslationRequest& request, TranslationResponse response) {
  if (!response) {
    platform::Console::Error("translation: response delegate is null");
    return;
  }
  if (const auto refusal = Refusal(request)) {
    TranslationResponseItem item;
    item.errorMessage = *refusal;
    response(false, {item});
    return;
  }
  auto gathering = std::make_shared<Gathering>();
  gathering->response = std::move(response);
  // Fixed before the first request goes out, so an answer that arrives while the loop still runs
  // cannot complete the count early. A language listed twice counts twice.
  gathering->languageCount = request.destinationLanguages->size();
  for (const std::string& language : *request.destinationLanguages) {
    TranslationResponseItem item;
    item.soureceText = request.sourceText;
    item.destinationLanguage = language;
    SDKCore::Values params;
    params.Set("q", *request.sourceText);
    params.Set("target", language);
    SDKCore::VSPCharacterRequest(
        "translate", "/translate", SDKCore::Method::Get, std::move(params),
        [gathering, item](bool, const std::string&, const std::optional<std::string>& content) mutable {
          ++gathering->callBackCode;
          item.suceeded = false;
          std::optional<std::string> translated;
          // The body alone decides; the transport's flag and message are not looked at.
          if (content && ReadAnswer(*content, translated)) {
            item.destinationText = translated;
            item.suceeded = true;
          } else {
            item.destinationText = kFailedText;
          }
          // Items stand in order of arrival, not of request, so match them by destinationLanguage.
          // The move empties the handler's own item, which is good for one answer only.
          gathering->results.push_back(std::move(item));
          if (gathering->callBackCode == gathering->languageCount) {
            // True means that every answer is in, not that each one succeeded: three languages
            // with one failure give true and three items, one of them with suceeded false and
            // kFailedText.
            gathering->response(true, gathering->results);
          }
        });
  }
}

}  // namespace VSP
