// A screen that puts the UI's pieces together the way a game screen does, kept as a picture for a person to check:
// a title bar, text in Latin, Arabic and Chinese, a sliced button with its label and a masked, scrolled list.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/mask.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

namespace hrx::test {
namespace {

using platform::Color;
using platform::Color32;

// A white rounded rectangle with soft edges; its corners are the sprite's borders.
platform::Sprite& RoundedSprite(int side, float radius) {
  auto& t = platform::Texture::Create(side, side);
  const float h = side / 2.0f;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const float dx = std::max(std::abs(x + 0.5f - h) - (h - radius), 0.0f);
      const float dy = std::max(std::abs(y + 0.5f - h) - (h - radius), 0.0f);
      const float d = std::sqrt(dx * dx + dy * dy);
      const float a = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
      t.SetPixel(x, y, {255, 255, 255, std::uint8_t(a * 255)});
    }
  }
  const float b = radius + 1;
  return platform::Sprite::Create(t, {0, 0, float(side), float(side)}, {0.5f, 0.5f}, 100, {b, b, b, b});
}

class ShowcaseTest : public UiTest {
 protected:
  platform::Text& Label(const char* name, const Place& place, const std::string& text, int size,
                        platform::TextAnchor anchor, platform::Transform* parent = nullptr) {
    auto& label = Element(name, place, parent).AddComponent<platform::Text>();
    label.text = text;
    label.fontSize = size;
    label.alignment = anchor;
    label.raycastTarget = false;
    return label;
  }
};

TEST_F(ShowcaseTest, GameScreenWithTextButtonAndMaskedList) {
  auto& eye = platform::SceneObject::Create("Camera");
  eye.AddComponent<platform::Camera>().backgroundColor = Color::FromBytes(24, 32, 48);
  auto& round = RoundedSprite(32, 10);
  const Color panelColor = Color::FromBytes(44, 58, 84);
  const Color accent = Color::FromBytes(242, 163, 60);

  auto& bar = Box("TitleBar", {{0, 1}, {1, 1}, {0, 0}, {0, 56}, {0.5f, 1}}, Color::FromBytes(34, 45, 66));
  Label("Title", {{0, 0}, {1, 1}, {0, 0}, {-24, 0}}, "Kingdom Map", 26, platform::TextAnchor::kMiddleCenter,
        &bar.Transform());

  auto& card = Box("Card", {{0, 1}, {1, 1}, {0, -72}, {-24, 130}, {0.5f, 1}}, panelColor);
  card.sprite = &round;
  card.type = platform::ImageType::kSliced;
  Label("Latin", {{0, 1}, {1, 1}, {0, -10}, {-28, 34}, {0.5f, 1}}, "Welcome back, commander!", 20,
        platform::TextAnchor::kUpperLeft, &card.Transform());
  Label("Arabic", {{0, 1}, {1, 1}, {0, -48}, {-28, 34}, {0.5f, 1}},
        "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD9\x83 \xD9\x81\xD9\x8A "
        "\xD8\xA7\xD9\x84\xD9\x85\xD9\x85\xD9\x84\xD9\x83\xD8\xA9",
        20, platform::TextAnchor::kUpperRight, &card.Transform());
  Label("Chinese", {{0, 1}, {1, 1}, {0, -86}, {-28, 34}, {0.5f, 1}},
        "\xE6\xAC\xA2\xE8\xBF\x8E\xE5\x9B\x9E\xE6\x9D\xA5\xEF\xBC\x8C\xE6\x8C\x87\xE6\x8C\xA5\xE5\xAE\x98", 20,
        platform::TextAnchor::kUpperLeft, &card.Transform());

  auto& list = Box("List", {{0, 0}, {1, 0}, {0, 96}, {-24, 170}, {0.5f, 0}}, panelColor);
  list.sprite = &round;
  list.type = platform::ImageType::kSliced;
  list.Owner().AddComponent<platform::Mask>();
  auto& content = Element("Content", {{0, 1}, {1, 1}, {0, 30}, {0, 0}, {0.5f, 1}}, &list.Transform());
  const char* const names[] = {"Farm", "Barracks", "Market", "Tower", "Harbour", "Temple"};
  for (int i = 0; i < 6; ++i) {
    auto& row = Box(names[i], {{0, 1}, {1, 1}, {0, -6.0f - 46 * i}, {-16, 40}, {0.5f, 1}},
                    i % 2 ? Color::FromBytes(62, 80, 112) : Color::FromBytes(70, 90, 126), &content.Transform());
    row.sprite = &round;
    row.type = platform::ImageType::kSliced;
    Label("Name", {{0, 0}, {1, 1}, {0, 0}, {-24, 0}}, std::string(names[i]) + "  Lv." + std::to_string(3 + i), 18,
          platform::TextAnchor::kMiddleLeft, &row.Transform());
  }

  auto& button = Box("Button", {{0.5f, 0}, {0.5f, 0}, {0, 24}, {200, 56}, {0.5f, 0}}, accent);
  button.sprite = &round;
  button.type = platform::ImageType::kSliced;
  button.Owner().AddComponent<platform::Button>();
  auto& caption = Label("Caption", {{0, 0}, {1, 1}, {0, 0}, {0, 0}}, "Upgrade", 22, platform::TextAnchor::kMiddleCenter,
                        &button.Transform());
  caption.color = Color::FromBytes(40, 28, 12);

  Draw();
  Keep("showcase");

  // The button's corner is transparent (rounded), its middle edge keeps the accent colour at full size.
  EXPECT_TRUE(Near(Pixel(61, 25), {24, 32, 48, 255}, 10));
  EXPECT_TRUE(Near(Pixel(64, 52), ToColor32(accent), 10));
  // The list clips its first row, which is scrolled above the list's top edge: nothing of it shows above.
  const int listTop = 96 + 170;
  EXPECT_TRUE(Near(Pixel(160, listTop + 3), {24, 32, 48, 255}, 10));
  EXPECT_TRUE(Near(Pixel(160, listTop - 12), ToColor32(Color::FromBytes(70, 90, 126)), 40));
}

}  // namespace
}  // namespace hrx::test
