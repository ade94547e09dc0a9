/*
 * Holds the GLSL sources for solid lines, dotted lines and frames and registers them as three
 * shaders with one vertex stage and one render state. The fragment stages read v as the position
 * across the band, and the dotted one also reads u as a count of pattern periods.
 */
#include "map/game/territory/territory_shaders.h"

#include "platform/render/shader.h"

namespace HRX::Map {
namespace {

// _Lift is added after the model transform, so it raises the mesh in world units whatever the
// object's scale or turn.
constexpr const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform float _Lift;
out vec2 vUv;
void main() {
  vUv = aUv;
  vec4 world = uModel * vec4(aPosition, 1.0);
  world.y += _Lift;
  gl_Position = uViewProj * world;
}
)";

// v is 0 on the border and 1 at the inner edge of the band.
constexpr const char* kLineFragment = R"(
in vec2 vUv;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
  float v = clamp(vUv.y, 0.0, 1.0);
  float core = 1.0 - smoothstep(0.45, 0.60, v);
  float glow = 0.35 * (1.0 - smoothstep(0.50, 1.0, v));
  float a = max(core, glow) * _Color.a;
  vec3 rgb = mix(_Color.rgb * 0.75, _Color.rgb, core);
  fragColor = vec4(rgb, a);
}
)";

// One unit of u is one dash and its gap. At a fraction of 0.25 the dash is full, at 0.53 it is
// half faded and from 0.56 on it is gone. Across the band it fades out between v 0.55 and 0.80.
constexpr const char* kDottedFragment = R"(
in vec2 vUv;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
  float v = clamp(vUv.y, 0.0, 1.0);
  float along = fract(vUv.x);
  // A dash over the first half of each period, with soft ends.
  float dash = smoothstep(0.0, 0.06, along) * (1.0 - smoothstep(0.50, 0.56, along));
  float a = dash * (1.0 - smoothstep(0.55, 0.80, v)) * _Color.a;
  if (a < 0.01) discard;
  fragColor = vec4(_Color.rgb, a);
}
)";

// The outline colour _Color2 covers v up to 0.38 and gives way to the fill by 0.50; at 0.44 they
// mix equally.
constexpr const char* kFrameFragment = R"(
in vec2 vUv;
uniform vec4 _Color;
uniform vec4 _Color2;
out vec4 fragColor;
void main() {
  float v = clamp(vUv.y, 0.0, 1.0);
  float edge = 1.0 - smoothstep(0.38, 0.50, v);
  vec4 fill = vec4(_Color.rgb, _Color.a * mix(0.55, 0.20, v));
  vec4 outline = vec4(_Color2.rgb, _Color2.a);
  fragColor = mix(fill, outline, edge);
}
)";

}  // namespace

// Can be called repeatedly, since names already known are skipped one by one.
void TerritoryShaders::Register() {
  // Blended over the ground and the other transparent work, below the fog of war.
  const platform::ShaderState state{platform::BlendMode::kAlpha, platform::CullMode::kOff, false, true,
                                    platform::kTransparentQueue + 50};
  for (const auto& [name, fragment] :
       {std::pair{kLine, kLineFragment}, std::pair{kDotted, kDottedFragment}, std::pair{kFrame, kFrameFragment}}) {
    if (platform::Shader::Find(name)) continue;
    platform::Shader& shader = platform::Shader::Register(name, kVertex, fragment, state);
    shader.SetTag("RenderType", "Transparent");
    shader.SetDefaultFloat("_Lift", 0.5f);
  }
}

}  // namespace HRX::Map
