// A localized text widget that understands the rich-text mark-up of player and server texts: "[" + an optional "-"
// and digits + "#" + a name + "]". A number of 0 or more puts a sprite of that sprite asset's group inline (a blank
// quad in the text, drawn by the text manager on the widget's object or a parent); a negative number makes a link
// shown as "[name]" in green with an underline, reported on click as (name, -number); -2 shows the localized mail
// address text. A tag the manager cannot resolve, or whose number does not fit 32 bits, stays as typed; so does all
// mark-up while no manager is found. An optional show-end mode keeps only the end of the text that fits one line.
//
// The widget lays out its output text with four vertices per character; after the layout it hides the quads'
// placeholders, records where each sprite goes, computes one hit box per line of each link and draws the
// underlines. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/ui/event_system.h"
#include "toolkit/widgets/hrx_widgets.h"

namespace HRX::UI {

class HRXTextManager;

struct SpriteTagInfo {
  std::int32_t Index = 0;  // 4 x the output position of the quad's "<"
  std::int32_t Id = 0;
  std::string Tag;
  platform::Vector2 Size{0, 0};
  std::array<platform::Vector3, 4> Pos{};  // world corners
  std::array<platform::Vector2, 4> UVs{};
  std::int32_t XOffset = 0;
  std::int32_t YOffset = 0;
};

struct HrefInfo {
  std::int32_t Id = 0;
  std::int32_t StartIndex = 0;  // 4 x the output position of the first shown character
  std::int32_t EndIndex = 0;    // 4 x the output position after the shown text, minus 1
  std::string Name;
  std::vector<platform::Rect> Boxes;  // in the widget's local space, one per line
};

using HrefClickEvent = platform::Event<const std::string&, std::int32_t>;

class HRXRichText : public HRXText, public platform::PointerClickHandler {
  HRX_OBJECT(HRXRichText, HRXText, "HRX::UI::HRXRichText")

 public:
  static void Describe(platform::Type<HRXRichText>& type);
  static constexpr std::string_view TagRegex = "\\[(\\-{0,1}\\d{0,})#(.+?)\\]";
  static constexpr std::string_view linkColorStr = "#0E9B1A";
  static constexpr std::string_view emojiMark = "[1#]";
  static constexpr platform::Color underlineColor{0.0627f, 0.6117f, 0.1098f, 1};

  HRXRichText();
  ~HRXRichText() override;

  HrefClickEvent OnHrefClick;
  HrefClickEvent OnOtherHrefClick;
  bool IsShowTextEnd = false;
  bool WithoutUnderLine = false;
  std::string EMOJI_WIDTH_STR = "<quad size=65 width=1 />";

  // The raw text in; the output text is what the layout sees.
  void SetText(std::string_view value) override;
  // The output text as the layout reads it. A keyed widget outside Arabic first takes up its key's current
  // translation, so a language change needs no call on the widget (the layout reads it every frame).
  const std::string& Text();
  const std::string& OutputText() const { return _text; }
  const std::string& BaseText() const { return _baseText; }
  bool HaveHrefInfo() const { return !_listHrefInfos.empty(); }
  const HrefInfo* GetHrefInfo(std::int32_t id) const;
  const std::vector<std::unique_ptr<HrefInfo>>& Hrefs() const { return _listHrefInfos; }
  const std::vector<std::unique_ptr<SpriteTagInfo>>& Sprites() const { return m_spriteInfo; }
  // The mark-up turned into output text (fills the sprite and link records).
  std::string GetOutputText(std::string_view input);
  std::string UpdateShowEndStr(std::string_view input);
  void Clear();
  HRXTextManager* Manager() const;

  float PreferredWidth() const override;
  float PreferredHeight() const override;
  void PopulateMesh(platform::VertexHelper& mesh) const override;
  void OnPointerClick(platform::PointerEventData& data) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDisable() override;
  // A keyed text arrives here at start in logical order: the mark-up is read before the layout orders it.
  void Store(std::string value) override;

 private:
  void RefreshOutput();
  // Re-reads a keyed widget's translation; true when the raw text changed.
  bool FollowKey();
  void ReturnRecords();
  void AfterMesh(platform::VertexHelper& mesh);
  void UpdateDrawSprite();
  void FindManager();

  platform::Handle<HRXTextManager> m_inlineManager;
  std::vector<std::unique_ptr<SpriteTagInfo>> m_spriteInfo;
  std::vector<std::int32_t> m_lastRenderIndexs;
  std::vector<std::unique_ptr<HrefInfo>> _listHrefInfos;
  std::string _text;
  std::string _baseText;
  std::string _textEndStr;
  platform::Vector3 orginPos{0, 0, 0};
  platform::Vector3 orginScale{0, 0, 0};
  platform::Quaternion orginRoation{1, 0, 0, 0};
  bool building_ = false;
};

}  // namespace HRX::UI
