// Host-localized texts in the mini-games. TinyLang maps the numeric text ids that the mini-games use to keys of the
// framework's localization tables; three label components put such a text into the UI text of their scene object:
// by numeric id through TinyLang, by text id through a small map of their own, or by a localization key given
// directly. Every text comes from the framework's localization in the current language. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/async/task.h"
#include "platform/lua/lua_state.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/text.h"
#include "toolkit/widgets/hrx_widgets.h"

namespace TinyStaticData {

class TinyLang {
 public:
  // Fills the id map with its rows unless it holds some already.
  static void Init();
  // The localized text of a text id; "Error id = " + id for an id it does not know.
  static std::string Get(std::int32_t id);
  // The asset path of a mini-game's language table in the mini-game package.
  static std::string GetAbPath(const std::string& gameName);
  // Whether the Lua language table is ready. Nothing in this version makes it so.
  static bool LangCompleted();

  // The id map (text id to localization key) and the Lua language table's state.
  static std::map<std::int32_t, std::string>& _languageKeyDict();
  struct LuaLanguage {
    platform::LuaTable langTable;
    bool envInit = false;
    bool langTableInit = false;
    bool parserLangTextComplete = false;
  };
  static LuaLanguage& Language();

  // The ids past the map that name "MiniGame28_Text_" + (id - kMiniGame28Offset).
  static constexpr std::int32_t kMiniGame28First = 26600015;
  static constexpr std::int32_t kMiniGame28Last = 26600108;
  static constexpr std::int32_t kMiniGame28Offset = 26600004;
};

}  // namespace TinyStaticData

namespace mq::MiniGameBase {

// Sets a UI text element's text (through its own processing: the framework widget converts what it shows).
void ShowText(platform::Text& element, const std::string& value);

// What the three labels share: the text element found on their object when they are made, the text set each time
// they are enabled and once more when they start.
template <class TextElement>
class LocalizedLabel : public platform::Behaviour {
 public:
  platform::Handle<TextElement> canvasText;

 protected:
  // The text to show; may raise (the frame loop logs it and the text stays).
  virtual std::string Source() const = 0;
  void Refresh() {
    if (auto* text = canvasText.Get()) ShowText(*text, Source());
  }
  void OnCreate() override { canvasText = platform::Handle<TextElement>(GetComponent<TextElement>()); }
  void OnEnable() override { Refresh(); }
};

// The text of a numeric id through TinyLang, set again once the Lua language table is complete.
class TinyLocalizationText : public LocalizedLabel<platform::Text> {
  HRX_OBJECT(TinyLocalizationText, platform::Behaviour, "TinyLocalizationText")

 public:
  static void Describe(platform::Type<TinyLocalizationText>& type);
  std::int32_t id = 0;

 protected:
  std::string Source() const override { return TinyStaticData::TinyLang::Get(id); }
  void OnFirstFrame() override;

 private:
  platform::Task<void> RefreshWhenLanguageIsComplete();
};

// The text of a text id through the label's own nine rows; another id is an error and leaves the text.
class TinyLocalizationText_RidoDevod : public LocalizedLabel<platform::Text> {
  HRX_OBJECT(TinyLocalizationText_RidoDevod, platform::Behaviour, "TinyLocalizationText_RidoDevod")

 public:
  static void Describe(platform::Type<TinyLocalizationText_RidoDevod>& type);
  TinyLocalizationText_RidoDevod();
  std::string id;
  std::map<std::string, std::string> _langkey;

 protected:
  std::string Source() const override;
  void OnFirstFrame() override;

 private:
  platform::Task<void> RefreshOnce();
};

// The text of a localization key, with every backslash-n pair taken out, on a framework text widget.
class TinyLocalizationText_qosamecolorconnection : public LocalizedLabel<HRX::UI::HRXText> {
  HRX_OBJECT(TinyLocalizationText_qosamecolorconnection, platform::Behaviour,
             "TinyLocalizationText_qosamecolorconnection")

 public:
  static void Describe(platform::Type<TinyLocalizationText_qosamecolorconnection>& type);
  std::string id;

 protected:
  std::string Source() const override;
  void OnFirstFrame() override;

 private:
  platform::Task<void> RefreshOnce();
};

}  // namespace mq::MiniGameBase
