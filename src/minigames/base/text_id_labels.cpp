/*
 * Turns mini-game text ids into localized strings and puts them into UI labels. Init expands the
 * block table into a map from id to key, and Get resolves an id through that map, or by arithmetic
 * for one long range, before asking the localization manager. Each label supplies its own Source,
 * which the inherited Refresh calls on enable and again from a routine started on the first frame.
 * That routine either refreshes at once or first waits for the language flags in the state that
 * TinyLang shares.
 */
#include "minigames/base/text_id_labels.h"

#include "framework/localization/localization_mgr.h"
#include "platform/core/numbers.h"
#include "platform/core/run_local.h"
#include "platform/ui/text.h"
#include "toolkit/widgets/hrx_widgets.h"

namespace TinyStaticData {

namespace {

struct LangState {
  std::map<std::int32_t, std::string> keys;
  TinyLang::LuaLanguage language;
};
platform::RunLocal<LangState> g_lang;

std::string Localized(std::string_view key) { return HRX::Localization::LocalizationMgr::Get(key); }

// The rows of the id map: single ids, and ranges whose ids name consecutively numbered keys.
struct Block {
  std::int32_t firstId;
  std::int32_t count;
  const char* key;        // the key itself (count 1) or its stem before the number
  // Because 0 marks a single key, a range cannot start at key number 0, and a row with 0 must keep
  // count 1 or all its ids would share one key.
  std::int32_t firstKey;  // the number of the first key of a range; 0 for a single key
};
constexpr Block kBlocks[] = {
    {30800001, 1, "MiniGame4_Text_12", 0},      {30810001, 16, "MiniGame4_Text_", 13},
    {105500001, 1, "MiniGame12_Text_1", 0},     {105510001, 52, "MiniGame12_Text_", 2},
    {30300001, 1, "MAIL_mail_pop_up_title", 0}, {30300002, 1, "MiniGame18_Text_1", 0},
    {30300003, 1, "Alliance_Altar_Desc_23", 0}, {30300004, 4, "MiniGame18_Text_", 2},
    {26410001, 1, "MiniGame17_Text_1", 0},      {26410002, 1, "Settlement_Interface_Button_01", 0},
    {26410003, 3, "MiniGame17_Text_", 2},       {30510001, 1, "MiniGame21_Text_7", 0},
    {30510002, 2, "MiniGame21_Text_", 1},       {30510005, 1, "MiniGame21_Text_3", 0},
    {30510006, 1, "March_Equ_Tittle3", 0},      {30510007, 1, "stage_title", 0},
    {30510008, 2, "MiniGame21_Text_", 5},       {26600001, 9, "MiniGame28_Text_", 1},
    {26600010, 1, "Boss_Tips_Show_2", 0},       {26600011, 1, "MiniGame28_Text_10", 0},
    {26600012, 1, "ui_shop_exchange_title", 0}, {26600013, 1, "Player_infos_desc_01", 0},
    {26600014, 1, "MiniGame28_Text_1", 0},      {25410001, 2, "MiniGame34_Text_", 1},
};

}  // namespace

std::map<std::int32_t, std::string>& TinyLang::_languageKeyDict() { return g_lang->keys; }
TinyLang::LuaLanguage& TinyLang::Language() { return g_lang->language; }

// Get does not call this: until it has run, ids outside the computed MiniGame28 range yield the
// error text. A map that already holds even one row is left as it is.
void TinyLang::Init() {
  auto& keys = _languageKeyDict();
  if (!keys.empty()) return;
  for (const Block& block : kBlocks) {
    for (std::int32_t i = 0; i < block.count; ++i) {
      // For the row {30810001, 16, "MiniGame4_Text_", 13}, i = 2 maps 30810003 to
      // "MiniGame4_Text_15", and the last id, 30810016, to "MiniGame4_Text_28".
      keys[block.firstId + i] =
          block.firstKey == 0 ? std::string(block.key) : block.key + platform::FormatInt(block.firstKey + i);
    }
  }
}

std::string TinyLang::Get(std::int32_t id) {
  // Tested before the map, so a row added for an id in this range would have no effect. 26600015
  // gives "MiniGame28_Text_11" and 26600108 gives "MiniGame28_Text_104".
  if (id >= kMiniGame28First && id <= kMiniGame28Last) {
    return Localized("MiniGame28_Text_" + platform::FormatInt(id - kMiniGame28Offset));
  }
  const auto& keys = _languageKeyDict();
  if (auto it = keys.find(id); it != keys.end()) return Localized(it->second);
  return "Error id = " + platform::FormatInt(id);
}

std::string TinyLang::GetAbPath(const std::string& gameName) { return "raruzadevi/" + gameName + "/tablecsv/lang.csv"; }

bool TinyLang::LangCompleted() {
  const LuaLanguage& language = Language();
  return language.envInit && language.langTableInit && language.parserLangTextComplete;
}

}  // namespace TinyStaticData

namespace mq::MiniGameBase {

void ShowText(platform::Text& element, const std::string& value) { element.SetText(value); }

// The label's text element as a field of the label's own class.
template <class Label>
auto CanvasTextOf() {
  using Field = decltype(Label::canvasText);
  // canvasText is declared in the LocalizedLabel base, so its address is a pointer to a member of
  // that base; the cast turns it into one of Label.
  return static_cast<Field Label::*>(&Label::canvasText);
}

// ---- TinyLocalizationText ----

void TinyLocalizationText::Describe(platform::Type<TinyLocalizationText>& type) {
  type.Field("id", &TinyLocalizationText::id).Field("canvasText", CanvasTextOf<TinyLocalizationText>());
}

void TinyLocalizationText::OnFirstFrame() {
  platform::Routines::Start(this, RefreshWhenLanguageIsComplete(), "SetText");
}

platform::Task<void> TinyLocalizationText::RefreshWhenLanguageIsComplete() {
  // Refresh reads id only after the wait, so an id changed in the meantime is the one shown.
  co_await platform::WaitUntil([] { return TinyStaticData::TinyLang::LangCompleted(); });
  Refresh();
}

// ---- TinyLocalizationText_RidoDevod ----

void TinyLocalizationText_RidoDevod::Describe(platform::Type<TinyLocalizationText_RidoDevod>& type) {
  type.Field("id", &TinyLocalizationText_RidoDevod::id)
      .Field("canvasText", CanvasTextOf<TinyLocalizationText_RidoDevod>());
}

TinyLocalizationText_RidoDevod::TinyLocalizationText_RidoDevod() {
  // Maps "27610001" to "MiniGame114_Text_1" and so on up to 9. The prefix leaves room for one
  // digit only: a tenth pass would make the nine-digit "276100010".
  for (int i = 1; i <= 9; ++i)
    _langkey["2761000" + platform::FormatInt(i)] = "MiniGame114_Text_" + platform::FormatInt(i);
}

std::string TinyLocalizationText_RidoDevod::Source() const {
  auto it = _langkey.find(id);
  // Thrown while Refresh is still working out its argument, so ShowText is not reached. An empty
  // id ends here too.
  if (it == _langkey.end()) throw platform::MissingKey("TinyLocalizationText_RidoDevod has no text id " + id);
  return HRX::Localization::LocalizationMgr::Get(it->second);
}

void TinyLocalizationText_RidoDevod::OnFirstFrame() { platform::Routines::Start(this, RefreshOnce(), "SetText"); }

platform::Task<void> TinyLocalizationText_RidoDevod::RefreshOnce() {
  Refresh();
  // The co_await is what makes this function a coroutine; without it the body would be a plain
  // function that returns no Task.
  co_await platform::NextFrame();
}

// ---- TinyLocalizationText_qosamecolorconnection ----

void TinyLocalizationText_qosamecolorconnection::Describe(
    platform::Type<TinyLocalizationText_qosamecolorconnection>& type) {
  type.Field("id", &TinyLocalizationText_qosamecolorconnection::id)
      .Field("canvasText", CanvasTextOf<TinyLocalizationText_qosamecolorconnection>());
}

std::string TinyLocalizationText_qosamecolorconnection::Source() const {
  std::string text = HRX::Localization::LocalizationMgr::Get(id);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Matches the two characters backslash and n, not a real line break, which is kept. The bounds
    // test lets a lone backslash at the end through.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      // Steps over the n as well. Nothing is put in place of the pair, so One\nTwo becomes OneTwo.
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

void TinyLocalizationText_qosamecolorconnection::OnFirstFrame() {
  platform::Routines::Start(this, RefreshOnce(), "SetText");
}

platform::Task<void> TinyLocalizationText_qosamecolorconnection::RefreshOnce() {
  Refresh();
  co_await platform::NextFrame();
}

HRX_REGISTER(TinyLocalizationText);
HRX_REGISTER(TinyLocalizationText_RidoDevod);
HRX_REGISTER(TinyLocalizationText_qosamecolorconnection);

}  // namespace mq::MiniGameBase
