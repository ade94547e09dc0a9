// A canvas with a text manager drawing one sprite asset (id 0: groups "smile" and "coin") and rich-text widgets on it.
#pragma once

#include <string>

#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "ui/text/hrx_rich_text.h"
#include "ui/text/hrx_text_manager.h"

namespace hrx::test {

// Builds the scene the rich text tests share: a texture painted in code, sprite groups that each
// map half of its width, and a manager with one sprite graphic. Build must run before Text, which
// hangs its widgets under the manager and reorders the graphic. RichTextScene keeps plain pointers
// and frees nothing itself.
inline HRX::UI::SpriteInforGroup Group(std::string tag, float u0, float size = 24, float width = 1) {
  HRX::UI::SpriteInforGroup g;
  g.Tag = std::move(tag);
  g.Size = size;
  g.Width = width;
  HRX::UI::SpriteInfor s;
  // The corners go once round the quad: u0 = 0.5 gives (0.5, 0), (1, 0), (1, 1), (0.5, 1).
  s.Uv = {platform::Vector2{u0, 0}, platform::Vector2{u0 + 0.5f, 0}, platform::Vector2{u0 + 0.5f, 1},
          platform::Vector2{u0, 1}};
  g.ListSpriteInfor.push_back(s);
  return g;
}

// Two icons side by side: a yellow face and a gold coin ring.
inline platform::Texture& IconTexture() {
  auto& t = platform::Texture::Create(64, 32);
  std::vector<platform::Color32> pixels(64 * 32, platform::Color32{0, 0, 0, 0});
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      const float cx = x < 32 ? 16 : 48;
      // Half is added to measure from the middle of the pixel; the icon centres are x = 16 and x =
      // 48.
      const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - 16);
      auto& p = pixels[std::size_t(y * 64 + x)];
      // Dark pixels are two eyes around (11, 20) and (21, 20) and a mouth in rows 8 to 10. Pixel
      // (16, 8) lies about 7.5 from the centre, between 6 and 10, so it belongs to the mouth.
      if (x < 32 && d < 14) p = (std::hypot(float(x) - 11, float(y) - 20) < 2.5f || std::hypot(float(x) - 21, float(y) - 20) < 2.5f) || (y > 7 && y < 11 && d < 10 && d > 6)
                                    ? platform::Color32{90, 50, 10, 255}
                                    : platform::Color32{255, 210, 40, 255};
      if (x >= 32 && d < 14) p = d > 9 ? platform::Color32{200, 140, 20, 255} : platform::Color32{250, 200, 60, 255};
    }
  }
  t.SetPixels(pixels);
  return t;
}

struct RichTextScene {
  platform::Canvas* canvas = nullptr;
  HRX::UI::HRXTextManager* manager = nullptr;
  HRX::UI::HRXSpriteGraphic* graphic = nullptr;
  HRX::UI::HRXSpriteAsset* asset = nullptr;

  void Build() {
    canvas = &platform::CreateCanvas("Canvas");
    asset = &platform::AssetStore::Make<HRX::UI::HRXSpriteAsset>("UI/Icons.asset");
    asset->SpriteId = 0;
    asset->TexSource = &IconTexture();
    // "smile" appears twice on purpose of lookup: the first group, on the left half, must win over
    // the last.
    asset->ListSpriteGroup = {Group("smile", 0), Group("coin", 0.5f, 24, 1.5f), Group("smile", 0.5f)};
    auto& root = platform::SceneObject::CreateUi("Texts", &canvas->Transform());
    auto& rootRect = static_cast<platform::UiRect&>(root.Transform());
    rootRect.SetAnchorMin({0, 0});
    rootRect.SetAnchorMax({1, 1});
    rootRect.SetSizeDelta({0, 0});
    // Inactive until the graphic has its asset and is in the manager's list, so the manager wakes
    // with both in place.
    root.SetActive(false);
    manager = &root.AddComponent<HRX::UI::HRXTextManager>();
    auto& sprites = platform::SceneObject::CreateUi("Sprites", &root.Transform());
    auto& spritesRect = static_cast<platform::UiRect&>(sprites.Transform());
    spritesRect.SetAnchorMin({0, 0});
    spritesRect.SetAnchorMax({1, 1});
    spritesRect.SetSizeDelta({0, 0});
    graphic = &sprites.AddComponent<HRX::UI::HRXSpriteGraphic>();
    graphic->MHRXSpriteAsset = asset;
    // The graphic covers the whole area above the texts and would otherwise catch their clicks.
    graphic->raycastTarget = false;
    manager->m_spriteGraphics.push_back(graphic);
    root.SetActive(true);
  }

  // Anchors and pivot sit at the lower left, so at is the widget's lower left corner: {10, 300}
  // with size {300, 60} spans x 10 to 310 and y 300 to 360. A new widget becomes the last sibling,
  // hence the graphic is moved behind it in order on each call.
  HRX::UI::HRXRichText& Text(const char* name, platform::Vector2 at, platform::Vector2 size, int fontSize = 24) {
    auto& o = platform::SceneObject::CreateUi(name, &manager->Transform());
    auto& r = static_cast<platform::UiRect&>(o.Transform());
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({0, 0});
    r.SetPivot({0, 0});
    r.SetAnchoredPosition(at);
    r.SetSizeDelta(size);
    o.SetActive(false);
    auto& t = o.AddComponent<HRX::UI::HRXRichText>();
    t.fontSize = fontSize;
    t.color = platform::Color::White();
    o.SetActive(true);
    // The sprite graphic draws over the texts.
    graphic->Transform().SetAsLastSibling();
    return t;
  }
};

}  // namespace hrx::test
