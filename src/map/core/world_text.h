// Text that stands in the world, such as labels on the map: a line or lines laid out with the platform's text
// layout, centred on the object in its x-y plane, and drawn by the object's mesh renderer from the glyph atlas.
// The mesh follows the text, size, colour and font, and is laid out again when the glyph atlas starts over.
// Main thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/math/math.h"
#include "platform/scene/scene_object.h"
#include "platform/text/font.h"

namespace platform {
class Material;
class Mesh;
}  // namespace platform

namespace HRX::Map {

class WorldText : public platform::Behaviour {
  HRX_OBJECT(WorldText, platform::Behaviour, "HRX::Map::WorldText")

 public:
  static void Describe(platform::Type<WorldText>& type);

  // World units per pixel of the font size: a 32-pixel font makes lines about 3.2 units high.
  static constexpr float kUnitsPerPixel = 0.1f;

  std::string text;
  int fontSize = 14;  // pixels
  platform::Color color = platform::Color::White();
  platform::Handle<platform::Font> font;  // the default font when empty

  // The material the default font draws with in the world: alpha-blended glyphs from the atlas, one for the run.
  static platform::Material& DefaultFontMaterial();

  // Lays the text out again and rebuilds the renderer's mesh when anything it shows has changed since the last time.
  void UpdateMesh();
  // The mesh made for the text; null before the first update.
  platform::Mesh* mesh() const { return mMesh.Get(); }

 private:
  void OnLateFrame() override { UpdateMesh(); }
  // The mesh belongs to the text and goes with it.
  void OnDestroy() override;

  platform::Handle<platform::Mesh> mMesh;
  std::string mBuiltText;
  int mBuiltFontSize = 0;
  platform::Color mBuiltColor{0, 0, 0, 0};
  // By handle, since a new font may come to lie where a freed one was; and whether it was still there, since the
  // default font takes over from a font that goes.
  platform::Handle<platform::Font> mBuiltFont;
  bool mBuiltWithOwnFont = false;
  std::uint64_t mBuiltAtlasGeneration = 0;
  bool mBuilt = false;
};

}  // namespace HRX::Map
