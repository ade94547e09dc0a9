// Shaders by name. A shader is a GLSL ES 3.00 vertex and fragment pair with its render state; keywords switch
// variants, compiled on first use as "#define KEYWORD" lines. Vertex inputs are fixed: 0 position (vec3), 1 normal
// (vec3), 2 texture coordinate (vec2), 3 colour (vec4), 4 second texture coordinate (vec2). Uniforms the renderer
// sets: uModel, uViewProj (mat4), _MainTex (sampler), _Color, _Ambient (vec4), the lights that reach the renderer as
// _LightDir[4], _LightColor[4] (vec4) and _LightCount (int), the scene's fog as _FogColor and _FogParams (vec4: mode,
// 0 while fog is off, then start, end, density) with the drawing camera's _WorldSpaceCameraPos (vec4), and the global
// floats and colours; materials add their own by name. The common vertex stage passes the world position as vWorldPos.
// Tags name what kind of work a shader draws ("RenderType" = "Opaque"), so that a replacement pass can pick the
// renderers it redraws. A shader may give a float property a default that every material without its own value draws
// with. A shader with several passes (an image effect's prefilter, blur and combine) holds the code of pass n under the
// keyword PASS_n; a blit or a command buffer names the pass it draws with. A material's floats "_SrcBlend" and
// "_DstBlend" (blend factors: 0 zero, 1 one, 2 destination colour, 3 source colour, 4 one minus destination colour,
// 5 source alpha, 6 one minus source colour, 7 destination alpha, 8 one minus destination alpha, 10 one minus source
// alpha), "_ZWrite" (0 or 1) and "_Culling" (0 off, 1 front, 2 back) replace the shader's own state.
// Built in: "Unlit/Texture", "Unlit/Transparent" (the same, alpha-blended behind opaque work), "Lit/Diffuse"
// (directional lights and the ambient colour) - these three read _MainTex at the texture coordinate times
// "_MainTex_ST".xy plus .zw (tiling and offset; (1, 1, 0, 0) unless the material sets it) - "UI/Default" (keywords
// GREY, MULTIPLY and OVERLAY with _Mask and _MaskColor; _SpriteAlpha, default 1, scales its alpha, so that sprites
// sharing one material fade together), "Hidden/Blit" (copies a texture unchanged), "Hidden/Depth" (a camera's depth
// picture, see Camera), "Map/Fog" (the fog of war's body, _Color shaded in world space; vertex input 4 is the second
// texture-coordinate set), "Map/FogMask" (the same where the alpha of _FogMaskTex is set), and "Map/MarchLine" (a
// route's ribbon: chevrons in its colour that flow along V by _SpeedU and _SpeedV a second of the global "_Time", paler
// where V is below _Split, the part marched already), "Map/Ground" (the ground lit by the global "_NightColor", default
// white, with a speckle that repeats _Tiling times, default 8, across a piece), and "Map/BakedSkin" and
// "Map/BakedRigid" (lit; the vertices placed from a baked animation texture, _AnimationData, by the clip offsets,
// frames and blend ratio of _AnimationParams and _BlendParams, with the keywords ENABLE_SKIN_ANIM_BLENDING and
// USE_SLERP_BLENDING: the skinned one reads each vertex's bone from the x of its first texture coordinate, the rigid
// one moves the whole mesh with the texture's first bone).
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/math/math.h"
#include "platform/render/make_asset.h"

namespace platform {

class Texture;

enum class BlendMode { kOpaque, kAlpha, kAdditive, kPremultiplied };
enum class CullMode { kOff, kBack, kFront };

// Draw order of the built-in queues; at or above kTransparentQueue a queue sorts back to front.
inline constexpr int kOpaqueQueue = 2000;
inline constexpr int kTransparentQueue = 3000;

struct ShaderState {
  BlendMode blend = BlendMode::kOpaque;
  CullMode cull = CullMode::kBack;
  bool depthWrite = true;
  bool depthTest = true;
  int queue = kOpaqueQueue;
  // Level of detail: a shader above the global maximum (Shader::GlobalMaximumLOD) draws nothing.
  int lod = 100;
};

class Shader : public Asset {
  HRX_OBJECT(Shader, Asset, "platform::Shader")

 public:
  Shader() = default;
  ~Shader() override;

  // Registers a shader for the run; a name given again replaces the earlier one.
  static Shader& Register(std::string name, std::string vertexSource, std::string fragmentSource, ShaderState state);
  // The vertex stage of the built-in shaders, for shaders that only bring their own fragment stage: it places the
  // mesh with uModel and uViewProj and passes on vUv, vColor and vNormal (the normal in world space).
  static const char* CommonVertexSource();
  // Null for an unknown name.
  static Shader* Find(std::string_view name);

  // A number for a property name, the same for the whole process (not only the run), so that writers that run every
  // frame set block values by number instead of comparing names. Any thread.
  static int PropertyToID(std::string_view name);
  // The name behind an id of PropertyToID; the empty name for any other number.
  static const std::string& PropertyName(int id);

  // Values every shader sees as uniforms of the same name unless its material sets its own (the quality tier's
  // "_Quality", for one).
  static void SetGlobalFloat(std::string_view name, float value);
  static float GlobalFloat(std::string_view name);
  static const std::map<std::string, float, std::less<>>& GlobalFloats();
  // Colours seen the same way (the map's "_NightColor", for one); black with alpha 1 until set.
  static void SetGlobalColor(std::string_view name, Color value);
  static Color GlobalColor(std::string_view name);
  static const std::map<std::string, Color, std::less<>>& GlobalColors();
  // Textures seen the same way (a camera's "_CameraDepthTexture", for one); null until set.
  static void SetGlobalTexture(std::string_view name, Texture* texture);
  static Texture* GlobalTexture(std::string_view name);
  static const std::map<std::string, Handle<Texture>, std::less<>>& GlobalTextures();
  // The highest shader level of detail that still draws; no limit until set.
  static void SetGlobalMaximumLOD(int lod);
  static int GlobalMaximumLOD();

  const ShaderState& State() const { return state_; }
  // The value of a tag; "" when the shader has none of that name.
  std::string Tag(std::string_view name) const;
  void SetTag(std::string name, std::string value) { tags_[std::move(name)] = std::move(value); }
  // The value of a float property for materials that set none; nothing when the shader gives no default.
  std::optional<float> DefaultFloat(std::string_view name) const;
  void SetDefaultFloat(std::string name, float value) { defaultFloats_[std::move(name)] = value; }
  const std::map<std::string, float, std::less<>>& DefaultFloats() const { return defaultFloats_; }
  // The same for colours, drawn with unless a global colour or the material's own says otherwise.
  void SetDefaultColor(std::string name, Color value) { defaultColors_[std::move(name)] = value; }
  const std::map<std::string, Color, std::less<>>& DefaultColors() const { return defaultColors_; }
  // This shader's own highest level of detail that still draws, for every material of it; no limit until set.
  int MaximumLOD() const { return maximumLod_; }
  void SetMaximumLOD(int lod) { maximumLod_ = lod; }
  // False when the shader's level of detail is above the global maximum or its own.
  bool IsWithinLOD() const;
  // The GL program of a variant: keywords sorted and joined by spaces. A source that does not compile logs an error
  // and gives the built-in error shader's program.
  std::uint32_t Program(const std::string& keywords);
  // Whether its fragment stage draws a texture that holds YUV planes (see MainTexture in the built-in shaders).
  bool SamplesYuvPlanes() const { return samplesYuv_; }

 private:
  std::string vertex_;
  std::string fragment_;
  bool samplesYuv_ = false;
  ShaderState state_;
  int maximumLod_ = std::numeric_limits<int>::max();
  std::map<std::string, std::string, std::less<>> tags_;
  std::map<std::string, float, std::less<>> defaultFloats_;
  std::map<std::string, Color, std::less<>> defaultColors_;
  std::map<std::string, std::uint32_t> programs_;
};

}  // namespace platform
