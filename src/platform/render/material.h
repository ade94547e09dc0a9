// A shader with the values it draws with: colours, numbers, vectors and textures by property name, keywords and a
// render queue. "_MainTex" and "_Color" are the main texture and colour.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/math/math.h"
#include "platform/render/make_asset.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace platform {

class Material : public Asset {
  HRX_OBJECT(Material, Asset, "platform::Material")

 public:
  Material() = default;

  static Material& Create(Shader& shader, std::string name = {});
  // A copy with the same shader, values and keywords.
  static Material& Copy(const Material& source);

  Shader* GetShader() const { return shader_.Get(); }
  void SetShader(Shader& shader) { shader_ = &shader; }

  Color GetColor(std::string_view property = "_Color") const;
  void SetColor(std::string_view property, Color c) { colors_[std::string(property)] = c; }
  void SetColor(Color c) { SetColor("_Color", c); }
  // The material's own value, else the shader's default, else 0.
  float GetFloat(std::string_view property) const;
  void SetFloat(std::string_view property, float v) { floats_[std::string(property)] = v; }
  Vector4 GetVector(std::string_view property) const;
  void SetVector(std::string_view property, Vector4 v) { vectors_[std::string(property)] = v; }
  Texture* GetTexture(std::string_view property = "_MainTex") const;
  void SetTexture(std::string_view property, Texture* texture) { textures_[std::string(property)] = texture; }
  void SetMainTexture(Texture* texture) { SetTexture("_MainTex", texture); }
  // True for values the material sets itself, not for shader defaults.
  bool HasProperty(std::string_view property) const;

  void EnableKeyword(std::string_view keyword) { keywords_.insert(std::string(keyword)); }
  void DisableKeyword(std::string_view keyword) { keywords_.erase(std::string(keyword)); }
  bool IsKeywordEnabled(std::string_view keyword) const { return keywords_.contains(std::string(keyword)); }
  // Sorted and joined by spaces.
  std::string KeywordKey() const;

  // The shader's queue unless one was set.
  int RenderQueue() const;
  void SetRenderQueue(int queue) { queue_ = queue; }

  const std::map<std::string, Color, std::less<>>& Colors() const { return colors_; }
  const std::map<std::string, float, std::less<>>& Floats() const { return floats_; }
  const std::map<std::string, Vector4, std::less<>>& Vectors() const { return vectors_; }
  const std::map<std::string, Handle<Texture>, std::less<>>& Textures() const { return textures_; }

 private:
  Handle<Shader> shader_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Vector4, std::less<>> vectors_;
  std::map<std::string, Handle<Texture>, std::less<>> textures_;
  std::set<std::string> keywords_;
  int queue_ = -1;
};

}  // namespace platform
