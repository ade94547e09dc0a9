/*
 * Drives the game's HUD and its two-colour background. The fire circle works by target: callers
 * push a fill value and OnFixedStep eases the image toward it, so what is shown lags behind what
 * was pushed. The background keeps two colour pairs, the settled one and the one aimed at;
 * ChangeColor sets the aim and starts a countdown, and OnFrame runs it down while writing the mix
 * to the material. The current background is reached through a per-run handle that OnCreate sets
 * and OnDestroy clears.
 */
#include "minigames/arcade/ridodevod/hud.h"

#include <algorithm>
#include <string>

#include "minigames/arcade/ridodevod/level_enter.h"
#include "platform/assets/asset.h"
#include "platform/core/numbers.h"
#include "platform/core/random.h"
#include "platform/core/run_local.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"
#include "platform/ui/image.h"

namespace mq::RidoDevod {
namespace {

constexpr float kCircleAlpha = 0.85f;
constexpr float kColorChangeEpsilon = 1e-10f;
constexpr float kRandBlendSeconds = 2.0f;
constexpr int kBackgroundQueue = 1000;  // before everything opaque
constexpr platform::Color kStartC1{1, 0, 0, 1};
constexpr platform::Color kStartC2{0, 0, 0, 1};

platform::RunLocal<platform::Handle<BGColor>> g_background;

// The background's look: "_Color0" at the top of its quad blending down into "_Color1" at the bottom.
constexpr const char* kBackgroundFragment = R"(
in vec2 vUv;
uniform vec4 _Color0;
uniform vec4 _Color1;
out vec4 fragColor;
void main() {
  fragColor = mix(_Color1, _Color0, clamp(vUv.y, 0.0, 1.0));
}
)";

// The initializer runs while the program's statics are set up and only adds a hook; the shader
// itself is registered when the hook runs. Nothing reads the bool, it exists to give the lambda a
// place to run.
[[maybe_unused]] const bool g_backgroundShader = [] {
  platform::Scene::AddBeforeFirstLoadHook([] {
    platform::Shader::Register(BGColor::kShaderName, platform::Shader::CommonVertexSource(), kBackgroundFragment,
                               {platform::BlendMode::kOpaque, platform::CullMode::kOff, false, true, kBackgroundQueue});
  });
  return true;
}();

// Plain linear mix over all four channels: red 1 to red 0 at t = 0.25 gives 0.75. It does not
// clamp t, so callers must keep it within 0 to 1.
platform::Color Blend(platform::Color a, platform::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void SetShown(const platform::Handle<platform::SceneObject>& obj, bool shown) {
  if (platform::SceneObject* o = obj.Get(); o != nullptr && o->ActiveSelf() != shown) o->SetActive(shown);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The byte of the pair at `at`; a pair that is missing or not hexadecimal reads as 0.
float HexByte(const std::string& text, std::size_t at) {
  if (at + 1 >= text.size()) return 0;
  const int high = HexDigit(text[at]);
  const int low = HexDigit(text[at + 1]);
  if (high < 0 || low < 0) return 0;
  // Two digits make one byte: "80" is 8 * 16 + 0 = 128, which gives about 0.502, and "ff" is 255,
  // which gives 1.
  return static_cast<float>(high * 16 + low) / 255.0f;
}

}  // namespace

HRX_REGISTER(GameUI);
HRX_REGISTER(BGColor);

// ---- GameUI ----

void GameUI::Describe(platform::Type<GameUI>& type) {
  type.Field("m_core", &GameUI::m_core)
      .Field("m_txtNumL", &GameUI::m_txtNumL)
      .Field("m_txtNumR", &GameUI::m_txtNumR)
      .Field("m_imgBar", &GameUI::m_imgBar)
      .Field("m_txtScore", &GameUI::m_txtScore)
      .Field("m_objWarning", &GameUI::m_objWarning)
      .Field("m_circleBar", &GameUI::m_circleBar)
      .Field("m_imgCircleBar", &GameUI::m_imgCircleBar);
}

// Starts with the circle hidden; if the scene had it active, this also empties its fill and
// target.
void GameUI::OnFirstFrame() { ShowFireBar(false, platform::Color::White()); }

void GameUI::UpdateUI(float progress, int) {
  const RidoDevodLevelEnter* entry = RidoDevodLevelEnter::Ins();
  // Without a level entry the HUD falls back to level 1, so the two numbers read 1 and 2.
  const int level = entry != nullptr ? entry->levelId : 1;
  if (platform::Text* left = m_txtNumL.Get()) left->SetText(platform::FormatInt(level));
  if (platform::Text* right = m_txtNumR.Get()) right->SetText(platform::FormatInt(level + 1));
  if (platform::FilledImage* bar = m_imgBar.Get()) bar->fillAmount = progress;
}

void GameUI::ShowFireBar(bool show, platform::Color c) {
  platform::SceneObject* circle = m_circleBar.Get();
  // The reset happens only when the visibility changes, so repeated calls with the same `show`
  // merely retint and do not restart the fill. The target is cleared together with the image, or
  // the next fixed steps would pull the circle back toward the old value.
  if (circle != nullptr && circle->ActiveSelf() != show) {
    circle->SetActive(show);
    if (platform::FilledImage* image = m_imgCircleBar.Get()) image->fillAmount = 0;
    m_targetCircleAmount = 0;
  }
  // The alpha of `c` is ignored; the circle keeps its fixed one.
  if (platform::FilledImage* image = m_imgCircleBar.Get()) image->color = {c.r, c.g, c.b, kCircleAlpha};
}

void GameUI::OnFixedStep() {
  if (platform::FilledImage* image = m_imgCircleBar.Get()) {
    // Each fixed step halves the gap to the target: from 0 toward 0.8 the fill goes 0.4, 0.6, 0.7.
    // This also runs while the circle is hidden.
    image->fillAmount = (image->fillAmount + m_targetCircleAmount) * 0.5f;
  }
}

void GameUI::ShowWarningFire(bool show) { SetShown(m_objWarning, show); }

void GameUI::SetColor(platform::Color c) {
  const platform::SceneObject* core = m_core.Get();
  if (core == nullptr) return;
  // Children without an Image are skipped, and an image on the core object itself is not touched.
  for (const platform::Transform* child : core->Transform().Children()) {
    if (auto* image = child->Owner().GetComponent<platform::Image>()) image->color = {c.r, c.g, c.b, image->color.a};
  }
}

void GameUI::SetScoreColor(platform::Color color, bool bold) {
  platform::Text* score = m_txtScore.Get();
  if (score == nullptr) return;
  const platform::Color old = score->color;
  const float dr = old.r - color.r, dg = old.g - color.g, db = old.b - color.b, da = old.a - color.a;
  // Compares the squared distance over all four channels, so the text is written only on a real
  // change. One channel off by 0.000001 gives 1e-12 and is skipped; off by 0.004 gives 0.000016
  // and is written.
  if (dr * dr + dg * dg + db * db + da * da >= kColorChangeEpsilon) score->color = color;
  const platform::FontStyle style = bold ? platform::FontStyle::kBold : platform::FontStyle::kNormal;
  if (score->fontStyle != style) score->fontStyle = style;
}

// ---- BGColor ----

void BGColor::Describe(platform::Type<BGColor>& type) {
  type.Field("_mat", &BGColor::_mat).Field("_lengthTime", &BGColor::_lengthTime);
}

BGColor* BGColor::Instance() { return g_background->Get(); }

void BGColor::OnCreate() {
  *g_background = platform::Handle<BGColor>(this);
  // Without a renderer `_mat` stays null and SetColor does nothing, while the blend's bookkeeping
  // still runs.
  if (auto* renderer = GetComponent<platform::Renderer>()) _mat = renderer->InstanceMaterial();
  // Time 0 fills both the settled and the target pair, so the first timed blend has a defined
  // start.
  ChangeColor(kStartC1, kStartC2, 0);
}

void BGColor::OnDestroy() {
  // Another background may have registered itself since; its handle must survive this one's end.
  if (g_background->Get() == this) *g_background = nullptr;
  // The renderer's own copy of the material was made for this component.
  platform::AssetStore::Release(_mat.Get());
}

void BGColor::SetColor(platform::Color c1, platform::Color c2) {
  platform::Material* material = _mat.Get();
  if (material == nullptr) return;
  material->SetColor("_Color0", c1);
  material->SetColor("_Color1", c2);
}

void BGColor::ChangeColor(platform::Color c1, platform::Color c2, float time) {
  _cNew1 = c1;
  _cNew2 = c2;
  // The instant case leaves `_timeUpdate` alone. A countdown still running then mixes two equal
  // pairs, so the new colours stay put.
  if (time == 0) {
    _c1 = c1;
    _c2 = c2;
    SetColor(c1, c2);
    return;
  }
  _timeUpdate = time;
  _lengthTime = time;
}

void BGColor::OnFrame() {
  if (_timeUpdate <= 0) return;
  // `k` is the share of the blend still left and `f` the share done: with 0.5 of 2 seconds left, k
  // = 0.25 and f = 0.75. The zero test avoids a division by zero and counts the blend as done.
  const float k = _lengthTime != 0 ? std::clamp(_timeUpdate / _lengthTime, 0.0f, 1.0f) : 0.0f;
  const float f = std::clamp(1 - k, 0.0f, 1.0f);
  SetColor(Blend(_c1, _cNew1, f), Blend(_c2, _cNew2, f));
  // Subtracted after drawing, so the first frame of a blend still shows the starting pair.
  _timeUpdate -= platform::Time::Delta();
  if (_timeUpdate <= 0) {
    _c1 = _cNew1;
    _c2 = _cNew2;
  }
}

void BGColor::RandColor() {
  // The draw is kept so that the shared sequence moves on as it always has.
  [[maybe_unused]] const int unused = platform::Random::Shared().Range(0, 999);
  // The target is the fixed start pair, not a random one.
  ChangeColor(kStartC1, kStartC2, kRandBlendSeconds);
}

platform::Color BGColor::GetC1(int) const { return kStartC1; }
platform::Color BGColor::GetC2(int) const { return kStartC2; }

// Strips the prefixes first, then reads pairs by position. "#FF8000" becomes "FF8000", giving red
// 1, green 128/255, blue 0 and alpha 1.
platform::Color BGColor::HexToColor(std::string_view hex) {
  std::string text;
  text.reserve(hex.size());
  for (std::size_t i = 0; i < hex.size(); ++i) {
    if (hex[i] == '#') continue;
    if (hex[i] == '0' && i + 1 < hex.size() && hex[i + 1] == 'x') {
      ++i;
      continue;
    }
    text += hex[i];
  }
  // Alpha is read only when exactly eight digits remain; any other length is opaque.
  const float alpha = text.size() == 8 ? HexByte(text, 6) : 1.0f;
  return {HexByte(text, 0), HexByte(text, 2), HexByte(text, 4), alpha};
}

}  // namespace mq::RidoDevod
