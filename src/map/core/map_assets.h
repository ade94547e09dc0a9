// Materials, textures and world-text objects as the map makes and copies them. Main thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"

namespace platform {
class Material;
class Object;
class SceneObject;
class Texture;
}  // namespace platform

namespace HRX::Map {

using platform::Color;

class MapAssets {
 public:
  // The texture properties the material holds.
  static std::vector<std::string> GetTexturePropertyNames(const platform::Material* material);
  // Copies every value of `src` into `target` but keeps the target's own river mask texture.
  static void CopyRiverMaterial(const platform::Material* src, platform::Material* target);
  // A new texture of targetX by targetY holding the picture drawn scaled into a render target of that size; the
  // caller owns it. Needs the display to draw with (raises MissingObject without one).
  static platform::Texture& ResizeTexture(platform::Texture& texture2D, int targetX, int targetY);
  // A new scene object showing `text` in the world (WorldText over a mesh renderer with the default font's
  // material, whose render queue becomes `renderQueue`), tilted xRot degrees about x; the caller owns it.
  static platform::SceneObject& CreateTextGameObject(const std::string& name, const std::string& text,
                                                     const Color& color, int fontSize = 32, float xRot = 70,
                                                     int renderQueue = 3100);
  // Assets are not found by id in the client.
  static platform::Object* GetAssetFromGuid(std::string_view guid) { return nullptr; }
  static std::string GetAssetGuid(const platform::Object* assetObject) { return {}; }
  // False for every format in the client.
  static bool IsAlphaFormat(int format) { return false; }
};

}  // namespace HRX::Map
