// The client's text catalogue. Each language has one table of texts by key, loaded on first use from its table file
// through the resource manager and refreshed in the background from the address the entrance information names,
// when the entrance switches that on. Keys are stored with the prefix "LC_"; a look-up that misses gives the key
// itself, and there is no fall-back to another language. The chosen language is kept in the preferences.
//
// Typed localized expressions (JSON documents with numbers, units and nested keys) are read by Parse; the parser
// itself is LocalizationParse (localization_parse.h).
//
// All state is static and belongs to the main thread. An empty language argument means CurrentLanguage.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/localization/localization_table.h"
#include "platform/async/task.h"
#include "platform/core/text_format.h"

namespace platform {
class Text;
}

namespace HRX::Localization {

// A function the scripting layer registers by name; it gives a list of texts.
using LuaFuncInvoke = std::function<std::vector<std::string>()>;

class LocalizationMgr {
 public:
  static constexpr std::string_view LL_DEFAULT = "en";
  static constexpr std::string_view LL_PREFERENCE_KEY = "LOCALIZATION_LANGUAGE_PLAYER_SETTING";
  static constexpr std::string_view LL_DEFAULT_ASSERT_PATH = "/Res/i18n/";
  static constexpr std::string_view LL_ASSETS_TYPE = "tsv";
  static constexpr std::string_view LL_SIGN = "LC";
  // Where a table is downloaded from when the entrance names no "texturl": the local development server.
  static constexpr std::string_view kDevelopmentTextUrl = "http://127.0.0.1:8080/i18n/";
  static constexpr double kDownloadTimeoutSeconds = 30;

  // The language list; an index into it is a language index.
  static const std::vector<std::string>& Languages();
  static const std::vector<std::string>& OpenLanguages();

  // Sets the table folder (the default one when empty), turns key display off, takes the saved language (default
  // "en") as the current one and loads its table.
  static void Init(std::string_view assetPath, bool updateLanguage);
  // The language's table, read from its file unless it has one already and `updateLanguage` is false. Null when
  // the file is missing: the language then keeps the table it had, or an empty one when it had none.
  static const LocalizationTable* Load(std::string_view language, bool updateLanguage);
  // The text of a key; `isAddPrefix` adds "LC_" unless the key already starts with it. A key without text gives
  // the key as passed, and so does every present key while ShowLCKey is on.
  static std::string Get(std::string_view key, std::string_view language = {}, bool isAddPrefix = true);
  static std::string GetUIString(std::string_view key, std::string_view language = {}) {
    return Get(key, language, true);
  }
  // Whether the language's table holds the stored key exactly as passed.
  static bool HasKeyByStrIndex(std::string_view key, std::string_view language);
  // By language index; an index below 1 or past the list stands for LanguageID (so 0 is the current language).
  static bool HasKey(std::string_view key, std::int32_t languageIndex);
  // Stored keys of the language's table in table order; empty when it has none.
  static std::vector<std::string> GetAllLocaleKeys(std::string_view language = {});
  // The key's text used as a numbered-placeholder pattern; the key itself when empty or when formatting fails.
  static std::string Format(std::string_view key, std::span<const platform::FormatArg> args);
  template <typename... Args>
  static std::string Format(std::string_view key, const Args&... args) {
    const platform::FormatArg list[] = {platform::FormatArg(args)..., platform::FormatArg("")};
    return Format(key, std::span<const platform::FormatArg>(list, sizeof...(Args)));
  }
  static std::string MailFormat(std::string_view key, std::span<const std::string> arr, bool isAddPrefx = true);
  // For type "lc", sets the UI text to Get(key, language, isAddPrefix); any other type does nothing.
  static void Set(platform::Text& ui, std::string_view type, std::string_view key, std::string_view language = {},
                  bool isAddPrefix = true);
  // Saves the language in the preferences at once and makes it current; its table loads on the next look-up.
  static void SetLocalizationLanguage(std::string_view language);
  // Drops every table.
  static void Realse();
  // "Assets/" + folder + language + ".tsv", joined as they are.
  static std::string GetLanguageFileName(std::string_view language);
  // Downloads the language's table, one frame from now, when the entrance's "textswitch" is "1", and puts it in
  // place of the loaded one when it holds at least one entry. True unless the request failed.
  static platform::Task<bool> GetConfigFromURL(std::string language);

  // Typed localized expressions: a key beginning with "LC_" gives its text; anything else is parsed.
  static std::string Parse(std::string_view src, std::string_view language = {});
  static std::string GetText(std::string_view key, std::int32_t languageIndex) { return Parse(key, {}); }
  // Ignored for an empty name or a null function; a name registered twice raises DuplicateKey.
  static void RegisterFunction(std::string_view globaData, LuaFuncInvoke function);

  static const std::string& CurrentLanguage();
  static void SetCurrentLanguage(std::string_view language);
  static std::int32_t LanguageID();
  static void SetLanguageID(std::int32_t id);
  static bool ShowLCKey();
  static void SetShowLCKey(bool show);
  // Languages()[LanguageID] in upper case; empty when the id is outside the list.
  static std::string Language();
  static const std::string& LL_ASSETS_PATH();

  // The table of a language when it has one, without loading.
  static const LocalizationTable* FindTable(std::string_view language);
  // Background downloads that have not ended.
  static std::size_t PendingDownloads();
};

}  // namespace HRX::Localization
