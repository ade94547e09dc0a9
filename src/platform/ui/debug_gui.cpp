/*
 * Draws a developer overlay whose controls are declared anew in every pass. Creating the shared
 * GuiState hooks RunPass into the render pipeline's debug overlay. RunPass empties the item list,
 * puts the cursor at the top of the screen and invokes onDraw; the handlers' calls to Label,
 * Button and Space add items or move the cursor, and Draw then turns the items into quads. Outside
 * a pass those calls add nothing, and Button returns false. Items are held in pixels with y
 * running up from the bottom.
 */
#include "platform/ui/debug_gui.h"

#include <algorithm>
#include <cmath>

#include "platform/core/run_local.h"
#include "platform/input/input.h"
#include "platform/render/display.h"
#include "platform/render/quad_batch.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/renderers.h"
#include "platform/scene/frame_loop.h"
#include "platform/text/glyph_atlas.h"
#include "platform/text/text_layout.h"

namespace platform {
namespace {

constexpr float kMargin = 4;  // around each control
constexpr float kTextRim = 12;  // the drawn box reaches this far left of a control's text at most
constexpr float kReferenceWidth = 1080;
const Color kLabelColor{0.05f, 0.06f, 0.08f, 0.45f};
const Color kButtonColor{0.16f, 0.17f, 0.20f, 0.85f};
const Color kButtonHeldColor{0.30f, 0.32f, 0.38f, 0.92f};
const Color kButtonEdgeColor{0.42f, 0.45f, 0.52f, 0.95f};

struct GuiState {
  Event<> onDraw;
  Delegate<void()> pass;
  bool inPass = false;
  float cursor = 0;  // top of the next control, pixels from the bottom
  float scale = 1;
  std::vector<DebugGui::Item> items;
  QuadBatch batch;

  GuiState() {
    pass = [] { RunPass(); };
    RenderPipeline::Enable();
    RenderPipeline::DebugOverlay().Add(pass);
  }

  static void RunPass();
};
RunLocal<GuiState> g_gui;

TextSettings SettingsOf(const GuiStyle& style, float scale) {
  TextSettings s;
  // Rounding at a small scale could give a size of 0, so 1 is the least.
  s.fontSize = std::max(1, int(std::lround(float(style.fontSize) * scale)));
  s.alignment = TextAnchor::kMiddleLeft;
  s.horizontalOverflow = HorizontalWrap::kOverflow;
  s.verticalOverflow = VerticalWrap::kOverflow;
  return s;
}

// A control of the style's height below the last one, as wide as its text and inner margins (no wider than the
// screen), from the left edge.
Rect Place(const GuiStyle& style, std::string_view text) {
  GuiState& s = *g_gui;
  const TextSettings settings = SettingsOf(style, s.scale);
  const TextLayout layout = LayoutText(text, settings);
  const float lineHeight = std::max(layout.lineHeight, float(settings.fontSize));
  const float height = lineHeight + (style.paddingTop + style.paddingBottom) * s.scale;
  const float margin = kMargin * s.scale;
  const float width = layout.preferredSize.x + (style.paddingLeft + style.paddingRight) * s.scale;
  // Moves the shared cursor, so the order of calls is the order on screen. With the cursor at
  // 1920, scale 1 and height 40, the top is 1916, the rect starts at y 1876 and the cursor ends at
  // 1872; neighbours are thus two margins apart.
  const float top = s.cursor - margin;
  s.cursor = top - height - margin;
  return {margin, top - height, std::min(width, float(Screen::Width()) - 2 * margin), height};
}

// What of a control is drawn: its text and a rim around it. The left inner margin stays clear, so that a wide
// margin places the text (and its box) further right instead of opening an empty bar before it.
Rect Face(const DebugGui::Item& item, float scale) {
  // At scale 1 a left padding of 40 gives a rim of 12, so the box starts 28 pixels into the rect;
  // a padding of 8 gives a rim of 8 and the box starts at the rect's edge.
  const float rim = std::min(item.style.paddingLeft, kTextRim) * scale;
  const float left = item.rect.x + item.style.paddingLeft * scale - rim;
  return {left, item.rect.y, std::max(0.0f, item.rect.xMax() - left), item.rect.height};
}

bool PressedIn(const Rect& rect) {
  for (const Touch& touch : Input::Touches()) {
    // True only while the touch is reported as ended, and only if both of its positions lie in the
    // rect.
    if (touch.phase == TouchPhase::kEnded && rect.Contains(touch.position) && rect.Contains(touch.rawPosition)) {
      return true;
    }
  }
  return false;
}

// Only picks the button's colour; the press itself comes from PressedIn.
bool HeldIn(const Rect& rect) {
  for (const Touch& touch : Input::Touches()) {
    if (touch.phase != TouchPhase::kEnded && touch.phase != TouchPhase::kCanceled && rect.Contains(touch.position) &&
        rect.Contains(touch.rawPosition)) {
      return true;
    }
  }
  return false;
}

void AddBox(QuadBatch& batch, const Rect& r, Color color) {
  const Color32 c = ToColor32(color);
  const UiVertex corners[4] = {{{r.x, r.y, 0}, {0, 0}, c},
                               {{r.xMax(), r.y, 0}, {1, 0}, c},
                               {{r.xMax(), r.yMax(), 0}, {1, 1}, c},
                               {{r.x, r.yMax(), 0}, {0, 1}, c}};
  // The white texture lets the vertex colour alone set the colour of the box.
  batch.AddQuad(DefaultMaterials::Ui(), &DefaultMaterials::White(), {}, corners);
}

void AddText(QuadBatch& batch, const DebugGui::Item& item, float scale) {
  const GuiStyle& style = item.style;
  TextSettings settings = SettingsOf(style, scale);
  // The text box is the rect less its padding, cut off at zero where the padding is larger than
  // the rect. Glyph positions count from its lower left corner.
  const Rect inner{item.rect.x + style.paddingLeft * scale, item.rect.y + style.paddingBottom * scale,
                   std::max(0.0f, item.rect.width - (style.paddingLeft + style.paddingRight) * scale),
                   std::max(0.0f, item.rect.height - (style.paddingTop + style.paddingBottom) * scale)};
  settings.boxSize = inner.Size();
  const TextLayout layout = LayoutText(item.text, settings);
  const Color32 c = ToColor32(style.textColor);
  Texture& atlas = GlyphAtlas::GetTexture();
  // Bold is drawn as the glyphs twice, one pixel apart.
  const int strokes = style.bold ? 2 : 1;
  for (int stroke = 0; stroke < strokes; ++stroke) {
    for (const PlacedGlyph& g : layout.glyphs) {
      const float x = inner.x + g.rect.x + float(stroke);
      const float y = inner.y + g.rect.y;
      const UiVertex corners[4] = {{{x, y, 0}, {g.uv.x, g.uv.y}, c},
                                   {{x + g.rect.width, y, 0}, {g.uv.xMax(), g.uv.y}, c},
                                   {{x + g.rect.width, y + g.rect.height, 0}, {g.uv.xMax(), g.uv.yMax()}, c},
                                   {{x, y + g.rect.height, 0}, {g.uv.x, g.uv.yMax()}, c}};
      batch.AddQuad(DefaultMaterials::Ui(), &atlas, {}, corners);
    }
  }
}

void Draw(GuiState& s) {
  QuadBatch& batch = s.batch;
  batch.Clear();
  for (const DebugGui::Item& item : s.items) {
    // Items with a rect from the caller are already in screen pixels, so the overlay's scale must
    // not be applied to them.
    const float scale = item.placed ? 1.0f : s.scale;
    const Rect box = Face(item, scale);
    if (item.kind == DebugGui::ItemKind::kButton) {
      AddBox(batch, box, kButtonEdgeColor);
      // One pixel less on each side leaves the edge colour showing as a border.
      const Rect face{box.x + 1, box.y + 1, box.width - 2, box.height - 2};
      AddBox(batch, face, HeldIn(item.rect) ? kButtonHeldColor : kButtonColor);
    } else if (item.background) {
      // A faint backing keeps light text legible over a light scene.
      AddBox(batch, box, kLabelColor);
    }
    AddText(batch, item, scale);
  }
  // Maps screen pixels straight to clip space with the origin at the bottom left, matching the
  // items' rects.
  const Matrix4 viewProj = glm::orthoLH_NO(0.0f, float(Screen::Width()), 0.0f, float(Screen::Height()), -1e5f, 1e5f);
  batch.Draw(viewProj);
  batch.Clear();
}

void GuiState::RunPass() {
  GuiState& s = *g_gui;
  s.items.clear();
  s.cursor = float(Screen::Height());
  // Shrinks on narrow screens but never enlarges: a width of 540 gives 0.5, a width of 1440 gives
  // 1.
  s.scale = std::min(1.0f, float(Screen::Width()) / kReferenceWidth);
  s.inPass = true;
  try {
    s.onDraw.Invoke();
  } catch (...) {
    FrameLoop::ReportCallbackError("developer overlay");
  }
  s.inPass = false;
  if (!s.items.empty()) Draw(s);
}

}  // namespace

Event<>& DebugGui::OnDraw() { return g_gui->onDraw; }

void DebugGui::Label(std::string_view text, const GuiStyle& style) {
  GuiState& s = *g_gui;
  if (!s.inPass) return;
  s.items.push_back({ItemKind::kLabel, std::string(text), Place(style, text), style, false});
}

void DebugGui::Label(std::string_view text, const Rect& rect, const GuiStyle& style, bool background) {
  GuiState& s = *g_gui;
  if (!s.inPass) return;
  // The caller's y counts down from the top: on a screen 1920 high, y 100 with height 50 becomes
  // 1770. The cursor is not moved.
  const Rect fromBottom{rect.x, float(Screen::Height()) - rect.y - rect.height, rect.width, rect.height};
  DebugGui::Item item{ItemKind::kLabel, std::string(text), fromBottom, style, false};
  item.placed = true;
  item.background = background;
  s.items.push_back(std::move(item));
}

bool DebugGui::Button(std::string_view text, const GuiStyle& style) {
  GuiState& s = *g_gui;
  if (!s.inPass) return false;
  const Rect rect = Place(style, text);
  // Tested against the rect just placed, so the caller learns of the press in the same pass,
  // before anything is drawn.
  const bool pressed = PressedIn(rect);
  s.items.push_back({ItemKind::kButton, std::string(text), rect, style, pressed});
  return pressed;
}

void DebugGui::Space(float pixels) {
  GuiState& s = *g_gui;
  // Scaled like the controls: 10 pixels at scale 0.5 lower the cursor by 5.
  if (s.inPass) s.cursor -= pixels * s.scale;
}

float DebugGui::Scale() { return g_gui->scale; }

// The reference is to the live list, which the next pass clears and refills; copy it to keep the
// items longer.
const std::vector<DebugGui::Item>& DebugGui::LastPass() { return g_gui->items; }

}  // namespace platform
