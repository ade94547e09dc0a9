/*
 * Stores a material's own values by property name and answers lookups, falling back to the shader
 * for colours, floats and the render queue. Vectors and textures have no shader fallback here.
 * Stencil settings are ordinary floats, which Stencil gathers and checks on each call.
 */
#include "platform/render/material.h"

#include <cmath>

namespace platform {

HRX_REGISTER(Material);

Material& Material::Create(Shader& shader, std::string name) {
  Material& m = MakeAsset<Material>(name.empty() ? shader.Name() : std::move(name));
  m.shader_ = &shader;
  return m;
}

// Members are copied one by one, so a new one must be added here as well. Textures and shader are
// shared through handles, not duplicated.
Material& Material::Copy(const Material& source) {
  Material& m = MakeAsset<Material>(source.Name());
  m.shader_ = source.shader_;
  m.colors_ = source.colors_;
  m.floats_ = source.floats_;
  m.vectors_ = source.vectors_;
  m.textures_ = source.textures_;
  m.keywords_ = source.keywords_;
  m.queue_ = source.queue_;
  return m;
}

Color Material::GetColor(std::string_view property) const {
  if (auto it = colors_.find(property); it != colors_.end()) return it->second;
  const Shader* shader = shader_.Get();
  if (!shader) return Color::White();
  const auto& defaults = shader->DefaultColors();
  const auto it = defaults.find(property);
  return it == defaults.end() ? Color::White() : it->second;
}

float Material::GetFloat(std::string_view property) const {
  if (auto it = floats_.find(property); it != floats_.end()) return it->second;
  const Shader* shader = shader_.Get();
  return shader ? shader->DefaultFloat(property).value_or(0.0f) : 0.0f;
}

// Rounding keeps a stored 2.9999 from reading as 2; halves go away from zero, so 2.5 gives 3.
int Material::GetInt(std::string_view property) const { return static_cast<int>(std::lround(GetFloat(property))); }

bool Material::HasFloat(std::string_view property) const {
  if (floats_.contains(property)) return true;
  const Shader* shader = shader_.Get();
  return shader && shader->DefaultFloat(property).has_value();
}

// With only "_StencilComp" 3 and "_Stencil" 1 set, the result is kEqual against 1 with both masks
// 255 and kKeep. A comparison of 9 is outside the enum and gives no stencil at all.
std::optional<MaterialStencil> Material::Stencil() const {
  if (!HasFloat("_StencilComp")) return std::nullopt;
  const int compare = GetInt("_StencilComp");
  if (compare <= 0 || compare > static_cast<int>(CompareFunction::kAlways)) return std::nullopt;
  // GetInt alone would read an unset mask as 0, so unset has to be told apart from zero.
  auto valueOr = [this](std::string_view name, int fallback) { return HasFloat(name) ? GetInt(name) : fallback; };
  MaterialStencil s;
  s.compare = static_cast<CompareFunction>(compare);
  // Kept to eight bits: 257 becomes 1 and -1 becomes 255.
  s.reference = valueOr("_Stencil", 0) & 0xff;
  s.readMask = valueOr("_StencilReadMask", 255) & 0xff;
  s.writeMask = valueOr("_StencilWriteMask", 255) & 0xff;
  const int op = valueOr("_StencilOp", 0);
  // An operation outside the enum, such as 8, falls back to kKeep instead of dropping the test.
  s.pass = op >= 0 && op <= static_cast<int>(StencilOp::kDecrementWrap) ? static_cast<StencilOp>(op) : StencilOp::kKeep;
  return s;
}

Vector4 Material::GetVector(std::string_view property) const {
  auto it = vectors_.find(property);
  return it == vectors_.end() ? Vector4(0) : it->second;
}

Texture* Material::GetTexture(std::string_view property) const {
  auto it = textures_.find(property);
  // Null both for a name never set and for one whose texture is gone.
  return it == textures_.end() ? nullptr : it->second.Get();
}

bool Material::HasProperty(std::string_view property) const {
  return colors_.contains(property) || floats_.contains(property) || vectors_.contains(property) ||
         textures_.contains(property);
}

// The set is sorted, so enabling B and then A gives "A B", the same key as the other order; no
// keywords give an empty key.
std::string Material::KeywordKey() const {
  std::string key;
  for (const auto& k : keywords_) {
    if (!key.empty()) key += ' ';
    key += k;
  }
  return key;
}

int Material::RenderQueue() const {
  // Negative means not set, so SetRenderQueue(-1) returns to the shader's queue, while 0 is a
  // queue of its own.
  if (queue_ >= 0) return queue_;
  const Shader* s = shader_.Get();
  return s ? s->State().queue : kOpaqueQueue;
}

}  // namespace platform
