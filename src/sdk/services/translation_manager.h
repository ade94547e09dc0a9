// Translation of one text into several languages through the maker's translation service ("translate"),
// authorised with the character token. One request goes out per destination language; the game is called back once,
// when the last answer has arrived, with one item per language in the order the answers came. Main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace VSP {

struct TranslationRequest {
  std::optional<std::string> sourceText;
  std::optional<std::vector<std::string>> destinationLanguages;  // language codes; duplicates are asked twice

  TranslationRequest() = default;
  TranslationRequest(std::string SourceText, std::vector<std::string> DestinationLanguage)
      : sourceText(std::move(SourceText)), destinationLanguages(std::move(DestinationLanguage)) {}
};

struct TranslationResponseItem {
  bool suceeded = false;
  std::optional<std::string> sourceLanguage;  // never filled
  std::optional<std::string> soureceText;
  std::optional<std::string> destinationLanguage;
  std::optional<std::string> destinationText;
  std::optional<std::string> errorMessage;
};

// `requested` is false only for a request refused before any traffic; each item tells its own outcome.
using TranslationResponse = std::function<void(bool requested, const std::vector<TranslationResponseItem>& responseList)>;

class TranslationManager {
 public:
  static constexpr const char* kFailedText = "translattion error!";

  static TranslationManager& sharedManager();

  // A request whose sending fails in the request layer never answers.
  void Request(const TranslationRequest& request, TranslationResponse response);

  // Reads one answer: true, with the translated text (absent when it is no text), when "data", its "translations",
  // their first element and its "translatedText" are all there; false for anything else. Never raises.
  static bool ReadAnswer(const std::string& answer, std::optional<std::string>& translated);
};

}  // namespace VSP
