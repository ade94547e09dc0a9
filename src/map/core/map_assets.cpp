/*
 * Helpers that read and copy material properties, build a text object for the world and resize a
 * texture by drawing it. They keep no state between calls, but the resize needs an open display
 * and changes the active render target.
 */
#include "map/core/map_assets.h"

#include "map/core/map_core_def.h"
#include "map/core/world_text.h"
#include "platform/assets/asset.h"
#include "platform/core/error.h"
#include "platform/core/text_format.h"
#include "platform/render/display.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/render/texture.h"

namespace HRX::Map {

namespace {

constexpr int kResizeDepth = 24;  // bits of the resize target's depth buffer

}  // namespace

std::vector<std::string> MapAssets::GetTexturePropertyNames(const platform::Material* material) {
  std::vector<std::string> names;
  if (!material) return names;
  for (const auto& [name, texture] : material->Textures()) {
    if (material->HasProperty(name)) names.push_back(name);
  }
  return names;
}

// Overwrites the target's properties with those of src, except the alpha mask, which stays the
// target's own. Properties that src does not list keep their values.
void MapAssets::CopyRiverMaterial(const platform::Material* src, platform::Material* target) {
  if (!src || !target) return;
  const std::string_view mask = MapCoreDef::RIVER_TEXTURE_ALPHA_PROPERTY_NAME;
  // Must be read before the texture loop, which may replace it.
  platform::Texture* keptMask = target->GetTexture(mask);
  for (const auto& [name, value] : src->Colors()) target->SetColor(name, value);
  for (const auto& [name, value] : src->Floats()) target->SetFloat(name, value);
  for (const auto& [name, value] : src->Vectors()) target->SetVector(name, value);
  for (const auto& [name, texture] : src->Textures()) target->SetTexture(name, texture.Get());
  target->SetTexture(mask, keptMask);
}

platform::SceneObject& MapAssets::CreateTextGameObject(const std::string& name, const std::string& text,
                                                       const Color& color, int fontSize, float xRot, int renderQueue) {
  platform::SceneObject& object = platform::SceneObject::Create(name);
  platform::Material& material = WorldText::DefaultFontMaterial();
  material.SetRenderQueue(renderQueue);
  object.AddComponent<platform::MeshRenderer>().material = material;
  auto& label = object.AddComponent<WorldText>();
  label.text = text;
  label.fontSize = fontSize;
  label.color = color;
  // Comes after text, size and colour are set, so the mesh is built from the final values.
  label.UpdateMesh();
  object.Transform().SetRotation(platform::Euler(xRot, 0, 0));
  return object;
}

platform::Texture& MapAssets::ResizeTexture(platform::Texture& texture2D, int targetX, int targetY) {
  // Both checks come before anything is created, so a throw leaves nothing to release.
  if (!platform::Display::IsOpen()) throw platform::MissingObject("resizing a texture needs the display to draw with");
  if (targetX <= 0 || targetY <= 0) {
    throw platform::IndexError(platform::Format("cannot resize a texture to {0} x {1}", targetX, targetY));
  }
  platform::RenderTexture& target = platform::RenderTexture::Create(targetX, targetY, kResizeDepth, "Resize Target");
  platform::Graphics::Blit(texture2D, &target);
  // The result is a new texture; the source is only drawn from and is not released here.
  platform::Texture& resized = platform::Texture::Create(targetX, targetY, platform::TextureFormat::kRGBA32);
  // ReadPixels is given no source, so the target has to be made active before the call.
  platform::RenderTexture::SetActive(&target);
  resized.ReadPixels({0, 0, static_cast<float>(targetX), static_cast<float>(targetY)}, 0, 0);
  resized.Apply();
  // Deactivated before its release, so that no freed target stays active. A caller that had its
  // own target active must set it again.
  platform::RenderTexture::SetActive(nullptr);
  // The target belongs to the asset store: released there, and freed at once.
  platform::AssetStore::ReleaseImmediate(&target);
  return resized;
}

}  // namespace HRX::Map
