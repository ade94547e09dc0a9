/*
 * Answers text look-ups from one table per language, all held in a single run-local State. A
 * look-up goes from Get to Load, which reads the language's file the first time, registers the
 * table and starts a background download that may later register a newer one in its place.
 * Replacing a table destroys the old one, so a table pointer from Load or FindTable must not be
 * kept across frames, nor past a reload or Realse. An empty language is resolved to the current
 * one in LanguageOrCurrent.
 */
#include "framework/localization/localization_mgr.h"

#include <iterator>
#include <memory>
#include <utility>

#include "framework/resources/resource_mgr.h"
#include "identity/entrance/entrance.h"
#include "platform/core/console.h"
#include "platform/core/lifetime.h"
#include "platform/core/run_local.h"
#include "platform/http/web_request.h"
#include "platform/io/preferences.h"
#include "platform/ui/text.h"
#include "toolkit/widgets/hrx_widgets.h"

namespace HRX::Localization {
namespace {

struct State {
  std::string assetsPath{LocalizationMgr::LL_DEFAULT_ASSERT_PATH};
  // Few languages are ever loaded, so a list beats hashing the language code on every look-up.
  std::vector<std::pair<std::string, std::unique_ptr<LocalizationTable>>> tables;
  std::string currentLanguage{LocalizationMgr::LL_DEFAULT};
  std::int32_t languageID = 0;
  bool showLCKey = false;
  std::size_t pendingDownloads = 0;
  // Being the last member, it is destroyed first, while the tables and the counter that a download
  // routine uses are still there.
  platform::Lifetime downloads;  // owner of the download routines: they end with the run

  // The text widget sits below the framework and reads keyed texts and the language through these two look-ups.
  State() {
    UI::HRXText::InstallLocalization({[] { return std::string(LocalizationMgr::CurrentLanguage()); },
                                      [](std::string_view key) { return LocalizationMgr::GetUIString(key); }});
  }
};

platform::RunLocal<State> gState;

// The result may view the state's own string, so it has to be copied before anything can change
// the current language.
std::string_view LanguageOrCurrent(std::string_view language) {
  return language.empty() ? std::string_view(gState->currentLanguage) : language;
}

std::unique_ptr<LocalizationTable>* FindSlot(std::string_view language) {
  for (auto& [code, table] : gState->tables) {
    if (code == language) return &table;
  }
  return nullptr;
}

// Takes the table over and replaces the language's earlier one, which ends every pointer to that
// one. Tables sit behind unique_ptr, so adding a language can move the list's entries without
// moving the tables.
const LocalizationTable* Register(std::string_view language, LocalizationTable table) {
  auto made = std::make_unique<LocalizationTable>(std::move(table));
  const LocalizationTable* registered = made.get();
  if (auto* slot = FindSlot(language)) {
    *slot = std::move(made);
  } else {
    gState->tables.emplace_back(std::string(language), std::move(made));
  }
  return registered;
}

// Takes the language by value because the routine runs on after the caller's text may be gone.
platform::Task<void> DownloadInBackground(std::string language) {
  ++gState->pendingDownloads;
  // Counts the download as ended on every way out: normal return, an exception, or the routine
  // being destroyed while it waits. The last can happen as the run ends, hence the check that the
  // state still exists.
  struct Done {
    ~Done() {
      if (gState.Exists()) --gState->pendingDownloads;
    }
  } done;
  co_await LocalizationMgr::GetConfigFromURL(std::move(language));
}

}  // namespace

// LanguageID, HasKey and Language use positions in this list, so inserting or reordering codes
// changes what a stored index means: 3 is "de" today.
const std::vector<std::string>& LocalizationMgr::Languages() {
  static const std::vector<std::string> languages = {"en", "cn", "ar", "de", "fr", "jd", "jp", "kr", "po",
                                                     "ru", "sp", "th", "tr", "zh", "it", "ms", "id", "pl"};
  return languages;
}

// The order differs from Languages, so a position here is not a language index: "de" is 2 here and
// 3 there.
const std::vector<std::string>& LocalizationMgr::OpenLanguages() {
  static const std::vector<std::string> languages = {"en", "cn", "de", "fr", "po", "ru",
                                                     "sp", "it", "ms", "id", "pl", "th"};
  return languages;
}

void LocalizationMgr::Init(std::string_view assetPath, bool updateLanguage) {
  // Set before Load, which builds the file name from it. Tables already registered stay, whatever
  // folder they came from.
  gState->assetsPath = assetPath.empty() ? std::string(LL_DEFAULT_ASSERT_PATH) : std::string(assetPath);
  gState->showLCKey = false;
  gState->currentLanguage = platform::Preferences::GetString(LL_PREFERENCE_KEY, LL_DEFAULT);
  Load(gState->currentLanguage, updateLanguage);
}

const LocalizationTable* LocalizationMgr::Load(std::string_view languageArg, bool updateLanguage) {
  auto* slot = FindSlot(LanguageOrCurrent(languageArg));
  if (slot && !updateLanguage) return slot->get();
  const std::string language(LanguageOrCurrent(languageArg));

  // The table is read aside and put in place only once complete, so a missing or unreadable file never costs the
  // language the table it had (perhaps a downloaded one).
  const std::string path = GetLanguageFileName(language);
  std::unique_ptr<std::istream> stream = ResourceMgr::LoadTextStream(path);
  if (!stream) {
    ResourceMgr::UnloadText(path);
    // The empty table marks the language as tried, so later look-ups find a slot and do not go to
    // the file again until a reload is asked for or Realse drops the tables.
    if (!slot) Register(language, {});
    return nullptr;
  }
  LocalizationTable table;
  try {
    std::string file{std::istreambuf_iterator<char>(*stream), std::istreambuf_iterator<char>()};
    // The stream is let go before UnloadText, here as in the catch below, so no reader is still
    // open on the text when it is unloaded.
    stream.reset();
    table = LocalizationTable::Read(file);
  } catch (...) {
    stream.reset();
    ResourceMgr::UnloadText(path);
    // As with a missing file, the language is marked as tried; the exception still reaches the
    // caller this once.
    if (!FindSlot(language)) Register(language, {});
    throw;
  }
  const LocalizationTable* registered = Register(language, std::move(table));
  ResourceMgr::UnloadText(path);
  // Started after the file's table is in place, so the download has the last word.
  // GetConfigFromURL waits a frame before anything else, so the table returned here is not
  // replaced before the caller receives it.
  platform::Routines::Start(&gState->downloads, DownloadInBackground(language), "LocalizationDownload");
  return registered;
}

std::string LocalizationMgr::Get(std::string_view key, std::string_view language, bool isAddPrefix) {
  if (key.empty()) return {};
  const LocalizationTable* table = Load(language, false);
  // Load gives null on the very look-up that finds the file missing, although it has just
  // registered an empty table; FindTable picks that one up.
  if (!table) table = FindTable(language);
  if (!table) return std::string(key);
  const bool addPrefix = isAddPrefix && !key.starts_with(LocalizationTable::kKeyPrefix);
  const std::string* text = addPrefix ? table->Find(LocalizationTable::kKeyPrefix, key) : table->Find(key);
  // The key goes back as passed, without the added prefix: Get("ok") searches for "LC_ok" and
  // gives "ok" when that is absent or has an empty text.
  if (!text || text->empty() || gState->showLCKey) return std::string(key);
  return *text;
}

bool LocalizationMgr::HasKeyByStrIndex(std::string_view key, std::string_view language) {
  const LocalizationTable* table = Load(language, false);
  if (!table) table = FindTable(language);
  // A key whose text is empty counts as present here, while Get answers it with the key.
  return table && table->Find(key);
}

bool LocalizationMgr::HasKey(std::string_view key, std::int32_t languageIndex) {
  const auto& languages = Languages();
  const auto count = static_cast<std::int32_t>(languages.size());
  if (count == 0) return false;
  std::int32_t index = languageIndex;
  // With 18 languages, 1 to 17 are used as they are; 0, negative numbers and 18 upwards fall back
  // to languageID.
  if (index < 1 || index >= count) index = gState->languageID;
  // LanguageID is set by the host and may be anything.
  if (index < 0 || index >= count) return false;
  return HasKeyByStrIndex(key, languages[static_cast<std::size_t>(index)]);
}

std::vector<std::string> LocalizationMgr::GetAllLocaleKeys(std::string_view language) {
  const LocalizationTable* table = Load(language, false);
  if (!table) return {};
  return table->Keys();
}

std::string LocalizationMgr::Format(std::string_view key, std::span<const platform::FormatArg> args) {
  if (key.empty()) return {};
  try {
    // A key without text arrives here as the pattern itself, so a key with no placeholders comes
    // back unchanged.
    return platform::FormatArgs(Get(key, {}, true), args);
  } catch (const platform::FormatError&) {
    return std::string(key);
  }
}

std::string LocalizationMgr::MailFormat(std::string_view key, std::span<const std::string> arr, bool isAddPrefx) {
  if (key.empty()) return {};
  std::vector<platform::FormatArg> args(arr.begin(), arr.end());
  try {
    return platform::FormatArgs(Get(key, {}, isAddPrefx), args);
  } catch (const platform::FormatError&) {
    return std::string(key);
  }
}

void LocalizationMgr::Set(platform::Text& ui, std::string_view type, std::string_view key, std::string_view language,
                          bool isAddPrefix) {
  if (type != "lc") return;
  // Through the widget's setter, so a framework text puts Arabic in display order.
  ui.SetText(Get(key, language, isAddPrefix));
}

void LocalizationMgr::SetLocalizationLanguage(std::string_view language) {
  platform::Preferences::SetString(LL_PREFERENCE_KEY, language);
  platform::Preferences::Save();
  gState->currentLanguage = std::string(language);
}

// Running downloads are not stopped, so one that ends later can register its table again.
// Otherwise the next look-up reads the file anew.
void LocalizationMgr::Realse() { gState->tables.clear(); }

// The folder must bring its own closing slash: "Res/i18n/" and "de" give "Assets/Res/i18n/de.tsv".
std::string LocalizationMgr::GetLanguageFileName(std::string_view language) {
  std::string path = "Assets/";
  path += gState->assetsPath;
  path += LanguageOrCurrent(language);
  path += ".";
  path += LL_ASSETS_TYPE;
  return path;
}

platform::Task<bool> LocalizationMgr::GetConfigFromURL(std::string language) {
  co_await platform::NextFrame();
  if (HRX::Entrance::GetEntranceInfo("textswitch").value_or("") != "1") co_return true;

  std::string base = HRX::Entrance::GetEntranceInfo("texturl").value_or("");
  if (base.empty()) base = kDevelopmentTextUrl;
  const std::string address = base + language + "." + std::string(LL_ASSETS_TYPE);
  platform::Console::Error("GetConfigFromURL\xEF\xBC\x9A" + address);

  std::shared_ptr<platform::WebRequest> request = platform::WebRequest::Get(address, kDownloadTimeoutSeconds);
  co_await request;
  // A failed request and an empty answer are treated alike: both leave the loaded table alone and
  // end in false.
  std::string body = request->Succeeded() ? request->Text() : std::string();
  if (!body.empty()) {
    LocalizationTable table = LocalizationTable::Read(body);
    // An answer without entries does not displace the loaded table, yet still counts as success.
    if (!table.empty()) Register(language, std::move(table));
    co_return true;
  }
  platform::Console::Error("WebReq Error " + address + ":" + request->ErrorText());
  co_await platform::WaitSeconds(1);
  co_return false;
}

const std::string& LocalizationMgr::CurrentLanguage() { return gState->currentLanguage; }
// Changes the language for this run without saving it, so the next Init goes back to the
// preference. The language index is a separate field that this leaves alone.
void LocalizationMgr::SetCurrentLanguage(std::string_view language) { gState->currentLanguage = language; }
std::int32_t LocalizationMgr::LanguageID() { return gState->languageID; }
void LocalizationMgr::SetLanguageID(std::int32_t id) { gState->languageID = id; }
bool LocalizationMgr::ShowLCKey() { return gState->showLCKey; }
void LocalizationMgr::SetShowLCKey(bool show) { gState->showLCKey = show; }
const std::string& LocalizationMgr::LL_ASSETS_PATH() { return gState->assetsPath; }

// Upper-cases ASCII letters, which is all the codes contain: index 3 gives "DE".
std::string LocalizationMgr::Language() {
  const auto& languages = Languages();
  const std::int32_t id = gState->languageID;
  if (id < 0 || id >= static_cast<std::int32_t>(languages.size())) return {};
  std::string upper = languages[static_cast<std::size_t>(id)];
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

const LocalizationTable* LocalizationMgr::FindTable(std::string_view language) {
  auto* slot = FindSlot(LanguageOrCurrent(language));
  return slot ? slot->get() : nullptr;
}

std::size_t LocalizationMgr::PendingDownloads() { return gState.Exists() ? gState->pendingDownloads : 0; }

}  // namespace HRX::Localization
