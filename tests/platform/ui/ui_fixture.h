// Builders for UI tests: an overlay canvas over the test screen and elements placed by their rects.
#pragma once

#include "gfx_test.h"
#include "platform/render/sprite.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"

namespace hrx::test {

// Each test gets a fresh overlay canvas, and Element and Box hang their objects under it unless
// they are given a parent.
class UiTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    canvas_ = &platform::CreateCanvas("Canvas");
  }

  platform::Canvas& GetCanvas() { return *canvas_; }

  // Filled by position, so the order of the fields matters and trailing ones may be left out. The
  // size is added to the span of the anchors: with equal anchors it is the size itself, while
  // {-40, 0} stretched over a width of 320 gives 280.
  struct Place {
    platform::Vector2 anchorMin{0.5f, 0.5f};
    platform::Vector2 anchorMax{0.5f, 0.5f};
    platform::Vector2 position{0, 0};
    platform::Vector2 size{100, 100};
    platform::Vector2 pivot{0.5f, 0.5f};
  };

  platform::SceneObject& Element(const char* name, const Place& place, platform::Transform* parent = nullptr) {
    auto& o = platform::SceneObject::CreateUi(name, parent ? parent : &canvas_->Transform());
    auto& r = static_cast<platform::UiRect&>(o.Transform());
    r.SetAnchorMin(place.anchorMin);
    r.SetAnchorMax(place.anchorMax);
    r.SetAnchoredPosition(place.position);
    r.SetSizeDelta(place.size);
    r.SetPivot(place.pivot);
    return o;
  }

  platform::Image& Box(const char* name, const Place& place, platform::Color color,
                       platform::Transform* parent = nullptr) {
    auto& image = Element(name, place, parent).AddComponent<platform::Image>();
    image.color = color;
    return image;
  }

  // A sprite of `side` pixels: `border` pixels of `edge` colour around a `middle` colour.
  platform::Sprite& FramedSprite(int side, int border, platform::Color32 edge, platform::Color32 middle) {
    auto& t = platform::Texture::Create(side, side);
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        // With side 32 and border 8, pixels 0 to 7 and 24 to 31 are rim.
        const bool rim = x < border || y < border || x >= side - border || y >= side - border;
        t.SetPixel(x, y, rim ? edge : middle);
      }
    }
    // The sprite's borders match the painted rim, so slicing keeps exactly the edge colour at its
    // own size.
    const float b = float(border);
    return platform::Sprite::Create(t, {0, 0, float(side), float(side)}, {0.5f, 0.5f}, 100, {b, b, b, b});
  }

 private:
  platform::Canvas* canvas_ = nullptr;
};

}  // namespace hrx::test
