// The framework's own types for the engine's text and raw-image widgets, so that templates and the updatable logic
// name framework types throughout. Main thread.
//
// HRXText adds to the engine's text: a localization key whose text is shown in the current language, the escape
// backslash-n for a line feed, right-to-left display order for any text holding Arabic (lines broken where the
// layout breaks them), a mirrored layout while the language is Arabic, and preferred sizes measured on the text as
// shown. The toolkit cannot see the localization service; the framework installs the two look-ups it needs with
// HRXText::InstallLocalization. Without them the widget shows its stored text in no particular language.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/text.h"

namespace HRX::UI {

class HRXText : public platform::Text {
  HRX_OBJECT(HRXText, platform::Text, "HRX::UI::HRXText")

 public:
  static void Describe(platform::Type<HRXText>& type);

  // What the widget needs of the localization service.
  struct Localization {
    std::function<std::string()> currentLanguage;               // "en", "ar", ...
    std::function<std::string(std::string_view key)> uiString;  // the key's text in the current language
  };
  static void InstallLocalization(Localization localization);
  static std::string CurrentLanguage();

  static constexpr std::string_view kRightToLeftLanguage = "ar";

  // Reading a stored (not keyed) text leaves backslash-n as typed.
  bool dontConvertLineFeed = false;
  platform::Vector2 _midPivot{0.5f, 0.5f};  // kept for callers

  // The shown text: a keyed widget outside Arabic reads its key's current translation; otherwise the stored text.
  std::string Text() const;
  // Stores the text (escapes turned into line feeds, Arabic put in display order) and drops the key.
  void SetText(std::string_view value) override;

  const std::string& Key() const { return m_Key; }
  void SetKey(std::string_view key);
  std::int32_t LanguageIndex() const { return m_LanguageIndex; }
  void SetLanguageIndex(std::int32_t index);

  // `value` with every backslash followed by "n" replaced by one line feed.
  static std::string Escape(std::string_view value);
  void SetKeyText(std::string_view key);
  void SetAsDefaultKeyText();
  // Whether the widget has a direct child named "Underline" (cached once found).
  bool HaveLink();
  // alignLTR and alignRTL: the alignment, one of them mirrored (the left-to-right one when isRTL).
  static void InitAlignment(bool isRTL, platform::TextAnchor alignment, platform::TextAnchor& alignLTR,
                            platform::TextAnchor& alignRTL);
  static platform::TextAnchor Mirror(platform::TextAnchor anchor);
  // Undoes the Arabic mirroring and re-alignment (the initialisation stays done).
  void InitLanuageArFlip();
  void SetOriHorizontal(platform::HorizontalWrap mode) { oriHorizontal = mode; }
  const std::string& GetOverrideStr() const { return m_override_text; }
  static bool IsArabicChar(char16_t c);
  static bool HasArabicChar(std::string_view utf8);

  std::string ReserveFun1() { return {}; }
  void ReserveFun2() {}
  void ReserveFun3() {}
  void ReserveFun4() {}

  // Measured on the text as shown, in canvas units.
  float PreferredWidth() const override;
  float PreferredHeight() const override;

  // The right-to-left initialisation (alignment, overflow and mirroring for the current language); runs once.
  void InitRightToLeft();

  // A copy of a widget that has set itself up for its language is set up too (its alignment is mirrored already).
  void CopyFrom(const platform::Component& source) override;

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  // Keeps a text set or resolved from the key: Arabic put in display order, then the engine widget's text. A widget
  // whose layout orders right-to-left runs itself keeps the text as given instead.
  virtual void Store(std::string value);

 private:
  std::string ResolveKey() const;
  // `s` shaped and put in display order, lines broken where the widget's layout breaks them.
  std::string ConvertRightToLeft(std::string_view s);

  std::string m_Key;
  platform::TextAnchor oriAnchor = platform::TextAnchor::kUpperLeft;
  platform::HorizontalWrap oriHorizontal = platform::HorizontalWrap::kWrap;
  std::int32_t m_LanguageIndex = -1;
  mutable std::string m_override_text;
  bool isInit = false;
  platform::Handle<platform::SceneObject> _linkObj;
};

class HRXRawImage : public platform::RawImage {
  HRX_OBJECT(HRXRawImage, platform::RawImage, "HRX::UI::HRXRawImage")

 public:
  static void Describe(platform::Type<HRXRawImage>& type) {}
};

}  // namespace HRX::UI
