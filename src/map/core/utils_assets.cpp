// Material and folder helpers of the map toolbox.
#include <filesystem>

#include "map/core/utils.h"
#include "platform/render/material.h"

namespace HRX::Map {

std::vector<std::string> Utils::GetTexturePropertyNames(const platform::Material* material) {
  std::vector<std::string> names;
  if (!material) return names;
  for (const auto& [name, texture] : material->Textures()) {
    if (material->HasProperty(name)) names.push_back(name);
  }
  return names;
}

// Gives the target the source's values but keeps the target's own mask texture. The mask is read
// before the loops and set again after them, because the texture loop replaces it when the source
// has an entry of that name.
void Utils::CopyRiverMaterial(const platform::Material* src, platform::Material* target) {
  if (!src || !target) return;
  const std::string_view mask = MapCoreDef::RIVER_TEXTURE_ALPHA_PROPERTY_NAME;
  platform::Texture* keptMask = target->GetTexture(mask);
  for (const auto& [name, value] : src->Colors()) target->SetColor(name, value);
  for (const auto& [name, value] : src->Floats()) target->SetFloat(name, value);
  for (const auto& [name, value] : src->Vectors()) target->SetVector(name, value);
  for (const auto& [name, texture] : src->Textures()) target->SetTexture(name, texture.Get());
  target->SetTexture(mask, keptMask);
}

// A directory iterator that starts out equal to the end iterator has no entry to visit. A folder
// that is missing or cannot be opened throws filesystem_error.
bool Utils::IsFolderEmpty(const std::string& folder) {
  return std::filesystem::directory_iterator(folder) == std::filesystem::directory_iterator();
}

}  // namespace HRX::Map
