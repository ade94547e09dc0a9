// A test screen of the framework widgets, drawn in English and in Arabic (laid out mirrored) and kept as
// screenshots: keyed labels with rich text, a wrapped Arabic paragraph, a scroll view with its bar, an open
// drop-down over a skewed raw image, and a grey and two blend images.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "gfx_test.h"
#include "platform/render/shader.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "toolkit/widgets/hrx_controls.h"
#include "toolkit/widgets/hrx_image.h"
#include "toolkit/widgets/hrx_widgets.h"

namespace HRX::UI {
namespace {

using platform::Vector2;

class WidgetScreenTest : public hrx::test::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    HRXText::InstallLocalization({[this] { return language; },
                                  [this](std::string_view key) {
                                    auto it = tables[language].find(std::string(key));
                                    return it == tables[language].end() ? std::string(key) : it->second;
                                  }});
  }
  void TearDown() override {
    HRXText::InstallLocalization({});
    GfxTest::TearDown();
  }

  platform::SceneObject& Rect(const char* name, Vector2 at, Vector2 size, platform::Transform* parent) {
    auto& o = platform::SceneObject::CreateUi(name, parent);
    auto& r = static_cast<platform::UiRect&>(o.Transform());
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({0, 0});
    r.SetPivot({0, 0});
    r.SetAnchoredPosition(at);
    r.SetSizeDelta(size);
    return o;
  }

  // The alignment is set before the widget starts, as a template sets it, so that Arabic mirrors it.
  HRXText& Label(const char* name, Vector2 at, Vector2 size, platform::Transform* parent,
                 platform::TextAnchor alignment = platform::TextAnchor::kUpperLeft, int fontSize = 18) {
    auto& o = Rect(name, at, size, parent);
    o.SetActive(false);
    auto& t = o.AddComponent<HRXText>();
    t.fontSize = fontSize;
    t.alignment = alignment;
    t.color = platform::Color::White();
    o.SetActive(true);
    return t;
  }

  void BuildScreen() {
    auto& canvas = platform::CreateCanvas("Canvas");
    // In Arabic the screens lay out mirrored: the screen's root is flipped, and the texts flip their glyphs back.
    auto& screen = platform::SceneObject::CreateUi("Screen", &canvas.Transform());
    auto& screenRect = static_cast<platform::UiRect&>(screen.Transform());
    screenRect.SetAnchorMin({0, 0});
    screenRect.SetAnchorMax({1, 1});
    screenRect.SetSizeDelta({0, 0});
    if (language == HRXText::kRightToLeftLanguage) screen.Transform().SetLocalScale({-1, 1, 1});
    auto* root = &screen.Transform();
    Rect("Backdrop", {0, 0}, {320, 480}, root).AddComponent<platform::Image>().color = {0.12f, 0.14f, 0.2f, 1};

    HRXText& title = Label("Title", {10, 430}, {300, 40}, root);
    title.fontSize = 26;
    title.SetKey("Title");
    HRXText& subtitle = Label("Subtitle", {10, 400}, {300, 26}, root);
    subtitle.SetKey("Subtitle");

    auto& panel = Rect("Panel", {10, 250}, {300, 140}, root);
    panel.AddComponent<platform::Image>().color = {0.2f, 0.24f, 0.32f, 1};
    HRXText& paragraph = Label("Paragraph", {8, 4}, {284, 132}, &panel.Transform());
    paragraph.SetText(
        "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD9\x83 \xD9\x81\xD9\x8A "
        "\xD8\xA7\xD9\x84\xD9\x82\xD9\x84\xD8\xB9\xD8\xA9 (HRX) \xD8\xA7\xD8\xA8\xD9\x86 "
        "\xD8\xAC\xD9\x8A\xD8\xB4\xD9\x83 \xD9\x88\xD8\xAF\xD8\xA7\xD9\x81\xD8\xB9 \xD8\xB9\xD9\x86 "
        "\xD9\x85\xD8\xAF\xD9\x8A\xD9\x86\xD8\xAA\xD9\x83 \xD9\x85\xD9\x86\xD8\xB0 120 \xD9\x8A\xD9\x88\xD9\x85.");

    // A scroll view of coloured tiles with a bar under it, scrolled a third of the way.
    auto& view = Rect("View", {10, 160}, {300, 70}, root);
    view.AddComponent<platform::Image>().color = {0.08f, 0.08f, 0.1f, 1};
    auto& clip = Rect("Clip", {0, 0}, {300, 70}, &view.Transform());
    clip.AddComponent<HRXRectMask2D>();
    auto& scroll = view.AddComponent<HRXScrollRect>();
    auto& content = Rect("Content", {0, 0}, {900, 70}, &clip.Transform());
    for (int i = 0; i < 9; ++i) {
      auto& tile = Rect("Tile", {float(i) * 100 + 5, 8}, {90, 54}, &content.Transform());
      tile.AddComponent<platform::Image>().color = {0.3f + 0.07f * float(i), 0.5f, 0.9f - 0.08f * float(i), 1};
    }
    scroll.content = static_cast<platform::UiRect*>(&content.Transform());
    scroll.vertical = false;
    scroll.viewport = static_cast<platform::UiRect*>(&clip.Transform());
    auto& barObject = Rect("Bar", {10, 147}, {300, 8}, root);
    barObject.AddComponent<platform::Image>().color = {0.25f, 0.25f, 0.3f, 1};
    auto& bar = barObject.AddComponent<HRXScrollBar>();
    auto& handle = platform::SceneObject::CreateUi("Handle", &barObject.Transform());
    auto& handleRect = static_cast<platform::UiRect&>(handle.Transform());
    handleRect.SetAnchorMin({0, 0});
    handleRect.SetAnchorMax({0, 1});
    handleRect.SetSizeDelta({0, 0});
    handle.AddComponent<platform::Image>().color = {0.85f, 0.85f, 0.9f, 1};
    bar.handleRect = &handleRect;
    scroll.horizontalScrollbar = &bar;
    StepFrame();
    scroll.SetHorizontalNormalizedPosition(1 / 3.f);

    // A grey image and an image of each blend type beside it.
    auto& grey = Rect("Grey", {240, 20}, {30, 30}, root).AddComponent<HRXImage>();
    grey.color = {0.9f, 0.3f, 0.2f, 1};
    grey.SetGrey(true);
    auto& multiply = Rect("Multiply", {240, 55}, {30, 30}, root).AddComponent<HRXImage>();
    multiply.color = {0.9f, 0.3f, 0.2f, 1};
    auto& overlay = Rect("Overlay", {275, 55}, {30, 30}, root).AddComponent<HRXImage>();
    overlay.color = {0.9f, 0.3f, 0.2f, 1};
    overlay.SetBlendType(HRXImage::BlendType::Overlay);

    // A skewed raw image: its top edge leans right.
    auto& texture = platform::Texture::Create(2, 2);
    texture.SetPixel(0, 0, {230, 120, 40, 255});
    texture.SetPixel(1, 0, {240, 200, 60, 255});
    texture.SetPixel(0, 1, {200, 60, 80, 255});
    texture.SetPixel(1, 1, {250, 160, 90, 255});
    texture.Apply();
    auto& skew = Rect("Skew", {20, 20}, {160, 70}, root).AddComponent<UISkewImage>();
    skew.texture = &texture;
    skew.SetOffsetLeftTop({30, 0, 0});
    skew.SetOffsetRightTop({30, 0, 0});

    // A drop-down of three materials, open: its list hangs over the skewed image.
    auto& box = Rect("Dropdown", {10, 105}, {200, 32}, root);
    box.AddComponent<platform::Image>().color = {0.28f, 0.3f, 0.38f, 1};
    auto& dropdown = box.AddComponent<HRXDropdown>();
    HRXText& caption = Label("Caption", {10, 0}, {180, 32}, &box.Transform(), platform::TextAnchor::kMiddleLeft);
    auto& listObject = Rect("Template", {0, -84}, {200, 84}, &box.Transform());
    listObject.AddComponent<platform::Image>().color = {0.05f, 0.05f, 0.07f, 1};
    auto& item = Rect("Item", {2, 56}, {196, 26}, &listObject.Transform());
    item.AddComponent<platform::Image>().color = {0.22f, 0.42f, 0.7f, 1};
    HRXText& itemLabel = Label("Label", {10, 0}, {150, 26}, &item.Transform(), platform::TextAnchor::kMiddleLeft, 16);
    auto& check = Rect("Check", {176, 8}, {10, 10}, &item.Transform()).AddComponent<platform::Image>();
    check.color = {0.95f, 0.8f, 0.3f, 1};
    dropdown.templateRect = static_cast<platform::UiRect*>(&listObject.Transform());
    dropdown.itemRect = static_cast<platform::UiRect*>(&item.Transform());
    dropdown.captionText = &caption;
    dropdown.itemText = &itemLabel;
    dropdown.itemCheckmark = &check;
    dropdown.AddOptions(materials[language]);
    dropdown.SetValueWithoutNotify(1);
    StepFrame();
    dropdown.Show();
  }

  void Shoot(const char* lang) {
    language = lang;
    BuildScreen();
    Draw();
    Draw();
    Keep(std::string("widget_screen_") + lang);
    // The paragraph draws: some pixel inside its panel is much brighter than the panel.
    bool lit = false;
    for (int y = 260; y < 380 && !lit; ++y) {
      for (int x = 20; x < 300 && !lit; x += 2) lit = Pixel(x, y).r > 200;
    }
    EXPECT_TRUE(lit) << lang;
    // The tiles scrolled out of the view are clipped: the screen's right margin beside the view is backdrop.
    EXPECT_TRUE(hrx::test::Near(Pixel(language == "ar" ? 4 : 315, 180), {31, 36, 51, 255}, 8)) << lang;
    // ...while the tiles inside it draw.
    EXPECT_GT(Pixel(60, 180).b, 100) << lang;
    // The open drop-down's second row covers the skewed image.
    EXPECT_TRUE(hrx::test::Near(Pixel(language == "ar" ? 200 : 120, 64), {56, 107, 179, 255}, 8)) << lang;
  }

  std::string language = "en";
  std::map<std::string, std::map<std::string, std::string>> tables = {
      {"en", {{"Title", "<b>Castle Gate</b>"}, {"Subtitle", "Level 12 \xC2\xB7 <color=#F2C14E>Defence</color>"}}},
      {"ar",
       {{"Title", "<b>\xD8\xA8\xD9\x88\xD8\xA7\xD8\xA8\xD8\xA9 \xD8\xA7\xD9\x84\xD9\x82\xD9\x84\xD8\xB9\xD8\xA9</b>"},
        {"Subtitle", "\xD8\xA7\xD9\x84\xD9\x85\xD8\xB3\xD8\xAA\xD9\x88\xD9\x89 <color=#F2C14E>12</color>"}}},
  };
  std::map<std::string, std::vector<std::string>> materials = {
      {"en", {"Wood", "Stone", "Iron"}},
      {"ar", {"\xD8\xAE\xD8\xB4\xD8\xA8", "\xD8\xAD\xD8\xAC\xD8\xB1", "\xD8\xAD\xD8\xAF\xD9\x8A\xD8\xAF"}},
  };
};

TEST_F(WidgetScreenTest, ImagesShareTheirBlendMaterialsAndGreyOnce) {
  auto& canvas = platform::CreateCanvas("Canvas");
  auto& a = Rect("A", {0, 0}, {10, 10}, &canvas.Transform()).AddComponent<HRXImage>();
  auto& b = Rect("B", {20, 0}, {10, 10}, &canvas.Transform()).AddComponent<HRXImage>();
  platform::Material& multiply = a.DrawMaterial();
  EXPECT_TRUE(multiply.IsKeywordEnabled("MULTIPLY"));
  EXPECT_FALSE(multiply.IsKeywordEnabled("OVERLAY"));
  a.SetBlendType(HRXImage::BlendType::Overlay);
  b.SetBlendType(HRXImage::BlendType::Overlay);
  ASSERT_EQ(&a.DrawMaterial(), &b.DrawMaterial());
  EXPECT_NE(&a.DrawMaterial(), &multiply);
  EXPECT_TRUE(a.DrawMaterial().IsKeywordEnabled("OVERLAY"));
  a.SetMaskColor(platform::Color::Red());
  EXPECT_EQ(b.DrawMaterial().GetColor("_MaskColor"), platform::Color::Red());
  EXPECT_EQ(&b.DrawMaterial(), HRXImage::P2UIOverlayMat());
  EXPECT_EQ(&multiply, HRXImage::P2UIMultiplyMat());
  // Another user of the shader switched the keywords: drawing with the material sets them back.
  multiply.EnableKeyword("OVERLAY");
  HRXImage& c = Rect("C", {40, 0}, {10, 10}, &canvas.Transform()).AddComponent<HRXImage>();
  EXPECT_FALSE(c.DrawMaterial().IsKeywordEnabled("OVERLAY"));
  EXPECT_EQ(platform::Shader::PropertyName(HRXImage::MaskColorId()), "_MaskColor");
  EXPECT_EQ(platform::Shader::PropertyName(HRXImage::MaskId()), "_Mask");

  a.SetGrey(true);
  platform::Material* grey = a.material.Get();
  ASSERT_NE(grey, nullptr);
  EXPECT_TRUE(grey->IsKeywordEnabled("GREY"));
  a.SetGrey(true);
  EXPECT_EQ(a.material.Get(), grey);
  b.SetGrey(true);
  EXPECT_EQ(b.material.Get(), grey);  // one shared grey material
  // Un-greyed, the image draws with the default UI material, no longer its blend material.
  a.SetGrey(false);
  EXPECT_NE(&a.DrawMaterial(), grey);
  EXPECT_FALSE(a.DrawMaterial().IsKeywordEnabled("OVERLAY"));
}

TEST_F(WidgetScreenTest, DrawsInEnglish) { Shoot("en"); }
TEST_F(WidgetScreenTest, DrawsInArabic) { Shoot("ar"); }

}  // namespace
}  // namespace HRX::UI
