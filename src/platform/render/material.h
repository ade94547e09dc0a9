// A shader with the values it draws with: colours, numbers, vectors and textures by property name, keywords and a
// render queue. "_MainTex" and "_Color" are the main texture and colour; the built-in shaders also tint by
// "_MainColor", and the lit ones glow by "_EmissionColor" and "_Emission" (added up; black unless set).
//
// Stencil: a material whose "_StencilComp" (own or the shader's default) is a comparison other than kDisabled draws
// with the stencil test: it passes where (stencil & "_StencilReadMask") compares so with ("_Stencil" &
// "_StencilReadMask"), and where it passes the stencil takes "_StencilOp" under "_StencilWriteMask". Unset values
// read "_Stencil" 0, both masks 255 and "_StencilOp" kKeep. A material without a stencil comparison draws with the
// stencil its caller chose (a UI mask's), or none.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/math/math.h"
#include "platform/render/make_asset.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace platform {

// How a stencil value compares with the reference; the numbers are what "_StencilComp" holds.
enum class CompareFunction : std::uint8_t {
  kDisabled = 0,
  kNever = 1,
  kLess = 2,
  kEqual = 3,
  kLessEqual = 4,
  kGreater = 5,
  kNotEqual = 6,
  kGreaterEqual = 7,
  kAlways = 8,
};

// What a passing fragment does to the stencil; the numbers are what "_StencilOp" holds.
enum class StencilOp : std::uint8_t {
  kKeep = 0,
  kZero = 1,
  kReplace = 2,
  kIncrementSaturate = 3,
  kDecrementSaturate = 4,
  kInvert = 5,
  kIncrementWrap = 6,
  kDecrementWrap = 7,
};

// The stencil test a material asks for.
struct MaterialStencil {
  int reference = 0;
  int readMask = 255;
  int writeMask = 255;
  CompareFunction compare = CompareFunction::kAlways;
  StencilOp pass = StencilOp::kKeep;
  friend bool operator==(const MaterialStencil&, const MaterialStencil&) = default;
};

class Material : public Asset {
  HRX_OBJECT(Material, Asset, "platform::Material")

 public:
  Material() = default;

  static Material& Create(Shader& shader, std::string name = {});
  // A copy with the same shader, values and keywords.
  static Material& Copy(const Material& source);

  Shader* GetShader() const { return shader_.Get(); }
  void SetShader(Shader& shader) { shader_ = &shader; }

  // The material's own value, else the shader's default, else white.
  Color GetColor(std::string_view property = "_Color") const;
  void SetColor(std::string_view property, Color c) { colors_[std::string(property)] = c; }
  void SetColor(Color c) { SetColor("_Color", c); }
  // The material's own value, else the shader's default, else 0.
  float GetFloat(std::string_view property) const;
  void SetFloat(std::string_view property, float v) { floats_[std::string(property)] = v; }
  // Whole numbers are kept as floats, as shaders read them; GetInt rounds to the nearest.
  int GetInt(std::string_view property) const;
  void SetInt(std::string_view property, int v) { SetFloat(property, static_cast<float>(v)); }
  // True when the material sets the float or its shader gives it a default.
  bool HasFloat(std::string_view property) const;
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

  // The stencil test of the rule above; nothing when the material asks for none.
  std::optional<MaterialStencil> Stencil() const;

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
