#include "platform/render/shader.h"

#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/core/run_local.h"
#include "platform/render/display.h"
#include "platform/render/gl.h"
#include "platform/render/texture.h"

namespace platform {

HRX_REGISTER(Shader);

namespace {

constexpr const char* kHeader = "#version 300 es\nprecision highp float;\n";

constexpr const char* kCommonVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec3 vNormal;
out vec3 vWorldPos;
void main() {
  vUv = aUv;
  vColor = aColor;
  vNormal = mat3(uModel) * aNormal;
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPos = world.xyz;
  gl_Position = uViewProj * world;
}
)";

// The scene's fog, mixed in by the lit and unlit shaders: _FogParams = (mode, start, end, density), mode 0 for no fog,
// 1 linear, 2 exponential, 3 exponential squared; the distance is the fragment's from _WorldSpaceCameraPos.
#define HRX_FOG \
  R"(
in vec3 vWorldPos;
uniform vec4 _FogColor;
uniform vec4 _FogParams;
uniform vec4 _WorldSpaceCameraPos;
vec3 ApplyFog(vec3 rgb) {
  int mode = int(_FogParams.x + 0.5);
  if (mode == 0) return rgb;
  float d = length(vWorldPos - _WorldSpaceCameraPos.xyz);
  float keep;
  if (mode == 1) {
    keep = (_FogParams.z - d) / max(_FogParams.z - _FogParams.y, 1e-5);
  } else if (mode == 2) {
    keep = exp(-_FogParams.w * d);
  } else {
    float x = _FogParams.w * d;
    keep = exp(-x * x);
  }
  return mix(_FogColor.rgb, rgb, clamp(keep, 0.0, 1.0));
}
)"

// A camera's depth picture: the distance along the view between the near and far planes, 0 to 1, as a 24-bit number
// in RGB, the high byte in red.
constexpr const char* kDepthFragment = R"(
in vec3 vWorldPos;
uniform vec4 _WorldSpaceCameraPos;
uniform vec4 _CameraForward;
uniform vec4 _ProjectionParams;
out vec4 fragColor;
void main() {
  float along = dot(vWorldPos - _WorldSpaceCameraPos.xyz, _CameraForward.xyz);
  float d = clamp((along - _ProjectionParams.x) / max(_ProjectionParams.y - _ProjectionParams.x, 1e-5), 0.0, 1.0);
  // 24 bits whole, so that each channel holds an exact step of 1/255.
  float q = floor(d * 16777215.0 + 0.5);
  float high = floor(q / 65536.0);
  float middle = floor((q - high * 65536.0) / 256.0);
  float low = q - high * 65536.0 - middle * 256.0;
  fragColor = vec4(vec3(high, middle, low) / 255.0, 1.0);
}
)";

// A route's ribbon: chevrons pointing along +V over the line's colour, flowing with time; the marched part (V below
// _Split) is paler and more transparent. The sides fade out so the ribbon has soft edges.
constexpr const char* kMarchLineFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vNormal;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _SpeedU;
uniform float _SpeedV;
uniform float _Split;
uniform float _Time;
out vec4 fragColor;
void main() {
  vec2 uv = vUv - vec2(_SpeedU, _SpeedV) * _Time;
  float side = abs(vUv.x - 0.5) * 2.0;
  float f = fract(uv.y - side * 0.45);
  float chevron = smoothstep(0.50, 0.56, f) * (1.0 - smoothstep(0.80, 0.86, f));
  vec4 base = texture(_MainTex, vUv) * _Color * vColor;
  vec3 rgb = mix(base.rgb, vec3(1.0), chevron * 0.7);
  float alpha = base.a * (1.0 - smoothstep(0.78, 1.0, side));
  if (vUv.y < _Split) {
    float grey = dot(rgb, vec3(0.30, 0.59, 0.11));
    rgb = mix(rgb, vec3(grey), 0.6);
    alpha *= 0.45;
  }
  fragColor = vec4(rgb, alpha);
}
)";

// The ground, lit by the night colour (the ambient colour and the sun's share, worked out by the map's lighting), with
// a faint speckle of cells that repeats _Tiling times across a piece.
constexpr const char* kGroundFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vNormal;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _NightColor;
uniform float _Tiling;
out vec4 fragColor;
float Hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }
void main() {
  vec4 albedo = texture(_MainTex, vUv) * _Color * vColor;
  float speckle = 0.97 + 0.04 * Hash(floor(vUv * max(_Tiling, 1.0)));
  fragColor = vec4(albedo.rgb * speckle * _NightColor.rgb, albedo.a);
}
)";

// The main texture's tiling (xy) and offset (zw), for the shaders that take them: "#define MAIN_TEX_ST" before the
// fragment stage. MainUv() is where such a fragment reads _MainTex.
#define HRX_MAIN_UV \
  R"(
#ifdef MAIN_TEX_ST
uniform vec4 _MainTex_ST;
vec2 MainUv() { return vUv * _MainTex_ST.xy + _MainTex_ST.zw; }
#else
vec2 MainUv() { return vUv; }
#endif
)"

// MainTexture(uv) reads _MainTex. A fragment stage that reads it this way after "uniform sampler2D _MainTex;" also
// draws a texture that holds YUV planes (the keyword YUV_MAIN, which drawing adds): _MainTex is then the luma and
// _MainTexU, _MainTexV the chroma, turned into BT.601 colours from studio range, or full range when _MainTexYuv.x is
// 1; _MainTexYuv.y is 1 where the planes' rows went up top row first.
#define HRX_MAIN_TEXTURE \
  R"(
#ifdef YUV_MAIN
uniform sampler2D _MainTexU;
uniform sampler2D _MainTexV;
uniform vec4 _MainTexYuv;
vec4 MainTexture(vec2 uv) {
  if (_MainTexYuv.y > 0.5) uv.y = 1.0 - uv.y;
  float y = texture(_MainTex, uv).r;
  float u = texture(_MainTexU, uv).r - 128.0 / 255.0;
  float v = texture(_MainTexV, uv).r - 128.0 / 255.0;
  vec3 rgb;
  if (_MainTexYuv.x > 0.5) {
    rgb = vec3(y + 1.402 * v, y - 0.344136 * u - 0.714136 * v, y + 1.772 * u);
  } else {
    y = 1.164383 * (y - 16.0 / 255.0);
    rgb = vec3(y + 1.596027 * v, y - 0.391762 * u - 0.812968 * v, y + 2.017232 * u);
  }
  return vec4(clamp(rgb, 0.0, 1.0), 1.0);
}
#else
vec4 MainTexture(vec2 uv) { return texture(_MainTex, uv); }
#endif
)"

constexpr const char* kUnlitFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vNormal;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _MainColor;
out vec4 fragColor;
)" HRX_FOG HRX_MAIN_UV HRX_MAIN_TEXTURE R"(
void main() {
  vec4 c = MainTexture(MainUv()) * _Color * _MainColor * vColor;
  fragColor = vec4(ApplyFog(c.rgb), c.a);
}
)";

// What the lit shaders add up: the ambient light (flat, or three colours by the facing, _AmbientMode 1), the
// directional lights with the shadow of the first that casts one, the point lights (_PointLightPos: position, range),
// the emission (_EmissionColor and _Emission add up: materials name it either way), and the surroundings mirrored at
// grazing angles by _ReflectionParams.x: the scene sky, or the cube map _ReflectionCube when _ReflectionParams.y is 1.
// _ShadowParams = (0 off, 1 hard, 2 soft; strength; texel size of a cascade; distance); _ShadowLight is the
// directional light it darkens. The shadow map holds _ShadowCascades.x cascades as tiles, _ShadowCascades.y across and
// .z up; cascade i reaches the view depth _ShadowSplits[i] along _ShadowView and is seen through _ShadowMatrix[i].
#define HRX_LIGHTING \
  R"(
uniform vec4 _LightDir[4];    // directions the lights travel, world space
uniform vec4 _LightColor[4];
uniform int _LightCount;
uniform vec4 _PointLightPos[4];
uniform vec4 _PointLightColor[4];
uniform int _PointLightCount;
uniform vec4 _Ambient;
uniform int _AmbientMode;
uniform vec4 _AmbientSky;
uniform vec4 _AmbientEquator;
uniform vec4 _AmbientGround;
uniform vec4 _EmissionColor;
uniform vec4 _Emission;
uniform vec4 _ReflectionParams;
uniform vec4 _EnvSky;
uniform vec4 _EnvHorizon;
uniform vec4 _EnvGround;
uniform samplerCube _ReflectionCube;
uniform highp sampler2DShadow _ShadowMap;
uniform mat4 _ShadowMatrix[4];
uniform vec4 _ShadowParams;
uniform vec4 _ShadowSplits;
uniform vec4 _ShadowCascades;
uniform vec4 _ShadowView;
uniform int _ShadowLight;
vec3 AmbientFor(vec3 n) {
  if (_AmbientMode != 1) return _Ambient.rgb;
  return n.y >= 0.0 ? mix(_AmbientEquator.rgb, _AmbientSky.rgb, n.y) : mix(_AmbientEquator.rgb, _AmbientGround.rgb, -n.y);
}
// One comparison in the tile of a cascade, kept half a texel inside it so that filtering never reads the next tile.
float ShadowTap(vec2 uv, float z, vec2 tile) {
  float edge = _ShadowParams.z * 0.5;
  vec2 at = (tile + clamp(uv, vec2(edge), vec2(1.0 - edge))) / _ShadowCascades.yz;
  return texture(_ShadowMap, vec3(at, z));
}
float ShadowAt(vec3 n, vec3 l) {
  if (_ShadowParams.x < 0.5) return 1.0;
  vec3 toPoint = vWorldPos - _WorldSpaceCameraPos.xyz;
  float d = length(toPoint);
  if (d > _ShadowParams.w) return 1.0;
  float depth = dot(toPoint, _ShadowView.xyz);
  int cascade = 0;
  for (int i = 0; i < 3; ++i) {
    if (float(i + 1) < _ShadowCascades.x && depth > _ShadowSplits[i]) cascade = i + 1;
  }
  vec4 p = _ShadowMatrix[cascade] * vec4(vWorldPos + n * _ShadowParams.z * 60.0, 1.0);
  vec3 c = p.xyz / p.w * 0.5 + 0.5;
  if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
  c.z -= 0.0015 + 0.003 * (1.0 - max(dot(n, l), 0.0));
  float column = mod(float(cascade), _ShadowCascades.y);
  vec2 tile = vec2(column, floor((float(cascade) + 0.5) / _ShadowCascades.y));
  float lit;
  if (_ShadowParams.x < 1.5) {
    lit = ShadowTap(c.xy, c.z, tile);
  } else {
    lit = 0.0;
    for (int x = -2; x <= 2; ++x) {
      for (int y = -2; y <= 2; ++y) lit += ShadowTap(c.xy + vec2(x, y) * _ShadowParams.z * 2.0, c.z, tile);
    }
    lit /= 25.0;
  }
  // Shadows thin out over the last tenth of the distance instead of ending at a line.
  float fade = clamp((_ShadowParams.w - d) / (_ShadowParams.w * 0.1), 0.0, 1.0);
  return 1.0 - (1.0 - lit) * _ShadowParams.y * fade;
}
vec3 EnvironmentAt(vec3 r) {
  if (r.y >= 0.0) return mix(_EnvHorizon.rgb, _EnvSky.rgb, smoothstep(0.0, 0.6, r.y));
  return mix(_EnvHorizon.rgb, _EnvGround.rgb, smoothstep(0.0, 0.15, -r.y));
}
vec3 Shade(vec3 albedo, vec3 normal) {
  vec3 n = normalize(normal);
  vec3 light = AmbientFor(n);
  for (int i = 0; i < 4; ++i) {
    if (i >= _LightCount) break;
    vec3 l = -normalize(_LightDir[i].xyz);
    float lit = max(dot(n, l), 0.0);
    if (i == _ShadowLight) lit *= ShadowAt(n, l);
    light += _LightColor[i].rgb * lit;
  }
  for (int i = 0; i < 4; ++i) {
    if (i >= _PointLightCount) break;
    vec3 toLight = _PointLightPos[i].xyz - vWorldPos;
    float d = length(toLight);
    float reach = max(_PointLightPos[i].w, 0.0001);
    float fall = clamp(1.0 - (d * d) / (reach * reach), 0.0, 1.0);
    light += _PointLightColor[i].rgb * max(dot(n, toLight / max(d, 0.0001)), 0.0) * fall * fall;
  }
  vec3 rgb = albedo * light + _EmissionColor.rgb + _Emission.rgb;
  if (_ReflectionParams.x > 0.0) {
    vec3 v = normalize(vWorldPos - _WorldSpaceCameraPos.xyz);
    float f = pow(1.0 - max(dot(-v, n), 0.0), 5.0);
    vec3 r = reflect(v, n);
    vec3 around = _ReflectionParams.y > 0.5 ? texture(_ReflectionCube, r).rgb : EnvironmentAt(r);
    rgb += around * f * _ReflectionParams.x;
  }
  return rgb;
}
)"

constexpr const char* kLitFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vNormal;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _MainColor;
out vec4 fragColor;
)" HRX_FOG HRX_MAIN_UV HRX_LIGHTING R"(
void main() {
  vec4 albedo = texture(_MainTex, MainUv()) * _Color * _MainColor * vColor;
  fragColor = vec4(ApplyFog(Shade(albedo.rgb, vNormal)), albedo.a);
}
)";

// The lit look, faded by `_Alpha` (1 unless set): what the map's cross-fades between levels of detail draw with.
constexpr const char* kLitFadeFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vNormal;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _MainColor;
uniform float _Alpha;
out vec4 fragColor;
)" HRX_FOG HRX_LIGHTING R"(
void main() {
  vec4 albedo = texture(_MainTex, vUv) * _Color * _MainColor * vColor;
  float a = albedo.a * clamp(_Alpha, 0.0, 1.0);
  if (a < 0.001) discard;
  fragColor = vec4(Shade(albedo.rgb, vNormal), a);
}
)";

// The fog of war: vertex input 4 is the second texture-coordinate set. The fragment stage works in world space, so
// tile pieces, rectangle quads and the far plane that meet at an edge shade it alike and show no seam.
constexpr const char* kFogVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 4) in vec2 aUv2;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec2 vUv;
out vec2 vUv2;
out vec3 vWorld;
void main() {
  vUv = aUv;
  vUv2 = aUv2;
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  gl_Position = uViewProj * world;
}
)";

// Slow drifts of light and shade across the fog, from sines of the world position.
#define HRX_FOG_SHADE                                                                                           \
  "float FogShade(vec2 p) {\n"                                                                                  \
  "  float v = sin(p.x * 0.0093 + sin(p.y * 0.0061) * 2.0) + sin(p.y * 0.0081 + sin(p.x * 0.0047) * 2.0);\n"    \
  "  v += 0.5 * sin((p.x + p.y) * 0.021) + 0.5 * sin((p.x - p.y) * 0.017);\n"                                   \
  "  v += 0.4 * sin(p.x * 0.061 + sin(p.y * 0.043) * 1.5) + 0.4 * sin(p.y * 0.057 + sin(p.x * 0.039) * 1.5);\n" \
  "  return min(0.93 + 0.025 * v, 1.0);\n"                                                                      \
  "}\n"

// The fog's body: _Color, shaded; its alpha is the fog's density.
constexpr const char* kFogFragment =
    "in vec2 vUv;\nin vec2 vUv2;\nin vec3 vWorld;\nuniform vec4 _Color;\n"
    "uniform vec4 _NightColor;\nout vec4 fragColor;\n" HRX_FOG_SHADE R"(
void main() { fragColor = vec4(_Color.rgb * FogShade(vWorld.xz) * min(_NightColor.rgb, vec3(1.0)), _Color.a); }
)";

// The far plane: the same body where the mask's alpha says the quarter still carries fog.
constexpr const char* kFogMaskFragment =
    "in vec2 vUv;\nin vec2 vUv2;\nin vec3 vWorld;\nuniform vec4 _Color;\n"
    "uniform sampler2D _FogMaskTex;\nuniform vec4 _NightColor;\nout vec4 fragColor;\n" HRX_FOG_SHADE R"(
void main() {
  float fog = texture(_FogMaskTex, vUv).a;
  if (fog < 0.004) discard;
  fragColor = vec4(_Color.rgb * FogShade(vWorld.xz) * min(_NightColor.rgb, vec3(1.0)), _Color.a * fog);
}
)";

constexpr const char* kBlitFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vNormal;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, vUv); }
)";

constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vNormal;
uniform sampler2D _MainTex;
uniform sampler2D _Mask;
uniform vec4 _Color;
uniform vec4 _MaskColor;
uniform float _SpriteAlpha;
out vec4 fragColor;
)" HRX_MAIN_TEXTURE R"(
void main() {
  vec4 c = MainTexture(vUv) * vColor * _Color;
  c.a *= _SpriteAlpha;
#ifdef GREY
  c.rgb = vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114)));
#endif
#if defined(MULTIPLY) || defined(OVERLAY)
  vec4 m = texture(_Mask, vUv) * _MaskColor;
#endif
#ifdef MULTIPLY
  c.rgb = mix(c.rgb, c.rgb * m.rgb, m.a);
#endif
#ifdef OVERLAY
  vec3 low = 2.0 * c.rgb * m.rgb;
  vec3 high = 1.0 - 2.0 * (1.0 - c.rgb) * (1.0 - m.rgb);
  c.rgb = mix(c.rgb, mix(low, high, step(0.5, c.rgb)), m.a);
#endif
  // Fully clear pixels write nothing, not even a mask's stencil, so masks follow their picture's shape.
  if (c.a < 0.001) discard;
  fragColor = c;
}
)";

constexpr const char* kShadowCasterFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

constexpr const char* kSkyVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vWorld;
void main() {
  vWorld = aPosition;
  gl_Position = uViewProj * uModel * vec4(aPosition, 1.0);
}
)";

// _Rotation turns the sky about the vertical axis, in degrees: what lay at the east then lies that far round.
constexpr const char* kSkyFragment = R"(
in vec3 vWorld;
uniform vec4 _Eye;
uniform vec4 _SkyColor;
uniform vec4 _HorizonColor;
uniform vec4 _GroundColor;
out vec4 fragColor;
void main() {
  float up = normalize(vWorld - _Eye.xyz).y;
  vec4 above = mix(_HorizonColor, _SkyColor, smoothstep(0.0, 0.6, up));
  vec4 below = mix(_HorizonColor, _GroundColor, smoothstep(0.0, 0.15, -up));
  fragColor = vec4(up >= 0.0 ? above.rgb : below.rgb, 1.0);
}
)";

// A panorama in _MainTex (longitude across, latitude up), tinted by _Tint times _Exposure and turned by _Rotation.
constexpr const char* kPanoramaFragment = R"(
in vec3 vWorld;
uniform vec4 _Eye;
uniform sampler2D _MainTex;
uniform vec4 _Tint;
uniform float _Exposure;
uniform float _Rotation;
out vec4 fragColor;
void main() {
  vec3 d = normalize(vWorld - _Eye.xyz);
  float turn = radians(_Rotation);
  vec2 flat2 = mat2(cos(turn), sin(turn), -sin(turn), cos(turn)) * d.xz;
  float u = atan(flat2.x, flat2.y) / 6.2831853 + 0.5;
  float v = asin(clamp(d.y, -1.0, 1.0)) / 3.1415927 + 0.5;
  vec3 c = textureGrad(_MainTex, vec2(u, v), vec2(0.0), vec2(0.0)).rgb * _Tint.rgb * _Exposure;
  fragColor = vec4(c, 1.0);
}
)";

// Baked animation: each vertex follows one bone whose pose the animation texture holds for every sampled frame of
// every clip. Texel i of _AnimationData is at (i % width, i / width); the pose of bone b at frame f of a clip that
// starts at texel o is the three texels o + (f * bones + b) * 3: the rotation (x, y, z, w mapped from -1..1 to a
// byte each), then the high and the low bytes of the translation's three 16-bit numbers, which map 0..65535 onto
// -extent..extent. _AnimTextureSize = (width, bones per frame, extent, unused). The skinned variant takes each
// vertex's bone from the x of its first texture coordinate; the rigid one (RIGID) moves the whole mesh with bone 0.
// _AnimationParams = (next frame, current clip's first texel, current frame, next clip's first texel); with
// ENABLE_SKIN_ANIM_BLENDING the two poses are mixed by _BlendParams, as positions or, with USE_SLERP_BLENDING, as
// rotations (spherically) and translations.
constexpr const char* kBakedVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform highp sampler2D _AnimationData;
uniform vec4 _AnimTextureSize;
uniform vec4 _AnimationParams;
uniform float _BlendParams;
out vec2 vUv;
out vec4 vColor;
out vec3 vNormal;
out vec3 vWorldPos;

vec4 Fetch(int index) {
  int width = max(int(_AnimTextureSize.x), 1);
  return texelFetch(_AnimationData, ivec2(index % width, index / width), 0);
}

void Pose(int clipStart, int frame, int bone, out vec4 rotation, out vec3 translation) {
  int bones = max(int(_AnimTextureSize.y), 1);
  int at = clipStart + (frame * bones + bone) * 3;
  rotation = Fetch(at) * 2.0 - 1.0;
  float size = length(rotation);
  rotation = size > 0.0 ? rotation / size : vec4(0.0, 0.0, 0.0, 1.0);
  vec3 high = floor(Fetch(at + 1).xyz * 255.0 + 0.5);
  vec3 low = floor(Fetch(at + 2).xyz * 255.0 + 0.5);
  translation = ((high * 256.0 + low) / 65535.0 * 2.0 - 1.0) * _AnimTextureSize.z;
}

vec3 Rotate(vec4 q, vec3 v) { return v + 2.0 * cross(q.xyz, cross(q.xyz, v) + q.w * v); }

vec4 Slerp(vec4 a, vec4 b, float t) {
  float cosine = dot(a, b);
  if (cosine < 0.0) {
    b = -b;
    cosine = -cosine;
  }
  if (cosine > 0.9995) return normalize(mix(a, b, t));
  float angle = acos(cosine);
  return (sin((1.0 - t) * angle) * a + sin(t * angle) * b) / sin(angle);
}

void main() {
#ifdef RIGID
  int bone = 0;
#else
  int bone = int(aUv.x + 0.5);
#endif
  vec4 q;
  vec3 t;
  Pose(int(_AnimationParams.y), int(_AnimationParams.z), bone, q, t);
  vec3 position = Rotate(q, aPosition) + t;
  vec3 normal = Rotate(q, aNormal);
#ifdef ENABLE_SKIN_ANIM_BLENDING
  float ratio = clamp(_BlendParams, 0.0, 1.0);
  if (ratio > 0.0) {
    vec4 q2;
    vec3 t2;
    Pose(int(_AnimationParams.w), int(_AnimationParams.x), bone, q2, t2);
#ifdef USE_SLERP_BLENDING
    vec4 q3 = Slerp(q, q2, ratio);
    position = Rotate(q3, aPosition) + mix(t, t2, ratio);
    normal = Rotate(q3, aNormal);
#else
    position = mix(position, Rotate(q2, aPosition) + t2, ratio);
    normal = mix(normal, Rotate(q2, aNormal), ratio);
#endif
  }
#endif
  vUv = aUv;
  vColor = aColor;
  vNormal = mat3(uModel) * normal;
  vec4 world = uModel * vec4(position, 1.0);
  vWorldPos = world.xyz;
  gl_Position = uViewProj * world;
}
)";

constexpr const char* kErrorFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.0, 1.0, 1.0); }
)";

struct ShaderRegistry {
  std::map<std::string, Handle<Shader>, std::less<>> byName;
  bool builtIn = false;
  std::uint32_t errorProgram = 0;

  ShaderRegistry() { Display::Open(); }
  ~ShaderRegistry() {
    if (errorProgram && Display::IsOpen()) glDeleteProgram(errorProgram);
  }
};

RunLocal<ShaderRegistry> g_shaders;

std::uint32_t Compile(GLenum kind, const std::string& source, std::string& log) {
  GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buffer[2048] = {};
    glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
    log = buffer;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

std::uint32_t Link(const std::string& vertex, const std::string& fragment, std::string& log) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, log);
  if (!vs) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, log);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buffer[2048] = {};
    glGetProgramInfoLog(program, sizeof buffer, nullptr, buffer);
    log = buffer;
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

std::string Defines(const std::string& keywords) {
  std::istringstream in(keywords);
  std::string word;
  std::string out;
  while (in >> word) out += "#define " + word + "\n";
  return out;
}

std::uint32_t ErrorProgram() {
  auto& r = *g_shaders;
  if (!r.errorProgram) {
    std::string log;
    r.errorProgram = Link(std::string(kHeader) + kCommonVertex, std::string(kHeader) + kErrorFragment, log);
  }
  return r.errorProgram;
}

void RegisterBuiltIns() {
  auto& r = *g_shaders;
  if (r.builtIn) return;
  r.builtIn = true;
  // These three tile and offset their main texture by "_MainTex_ST", untouched (1, 1, 0, 0) unless a material sets it.
  const std::string tiled = "#define MAIN_TEX_ST\n";
  Shader& unlit = Shader::Register("Unlit/Texture", kCommonVertex, tiled + kUnlitFragment, {});
  unlit.SetTag("RenderType", "Opaque");
  // Depth-tested but not written, so that what lies behind still draws through it.
  Shader& transparent = Shader::Register("Unlit/Transparent", kCommonVertex, tiled + kUnlitFragment,
                                         {BlendMode::kAlpha, CullMode::kBack, false, true, kTransparentQueue});
  transparent.SetTag("RenderType", "Transparent");
  Shader& lit = Shader::Register("Lit/Diffuse", kCommonVertex, tiled + kLitFragment, {});
  lit.SetTag("RenderType", "Opaque");
  for (Shader* shader : {&unlit, &transparent, &lit}) shader->SetDefaultColor("_MainTex_ST", {1, 1, 0, 0});
  Shader::Register("Map/MarchLine", kCommonVertex, kMarchLineFragment,
                   {BlendMode::kAlpha, CullMode::kOff, false, true, kTransparentQueue})
      .SetTag("RenderType", "Transparent");
  Shader& ground = Shader::Register("Map/Ground", kCommonVertex, kGroundFragment, {});
  ground.SetTag("RenderType", "Opaque");
  ground.SetDefaultFloat("_Tiling", 8);
  ground.SetDefaultColor("_NightColor", Color::White());
  // Drawn after the opaque work and blended over it; it writes depth, so a faded solid hides its own far side.
  Shader& fade = Shader::Register("Lit/Fade", kCommonVertex, kLitFadeFragment,
                                  {BlendMode::kAlpha, CullMode::kBack, true, true, kTransparentQueue});
  fade.SetTag("RenderType", "Transparent");
  fade.SetDefaultFloat("_Alpha", 1);
  Shader::Register("Skybox/Gradient", kSkyVertex, kSkyFragment,
                   {BlendMode::kOpaque, CullMode::kOff, false, false, kOpaqueQueue / 2});
  Shader& panorama = Shader::Register("Skybox/Panoramic", kSkyVertex, kPanoramaFragment,
                                      {BlendMode::kOpaque, CullMode::kOff, false, false, kOpaqueQueue / 2});
  panorama.SetDefaultFloat("_Exposure", 1);
  panorama.SetDefaultFloat("_Rotation", 0);
  panorama.SetDefaultColor("_Tint", Color::White());
  // Writes depth alone: the shadow map of the shadow light.
  Shader::Register("Hidden/ShadowCaster", kCommonVertex, kShadowCasterFragment,
                   {BlendMode::kOpaque, CullMode::kOff, true, true});
  // Copies a texture as it is: no blending, no depth, both faces.
  Shader::Register("Hidden/Blit", kCommonVertex, kBlitFragment, {BlendMode::kOpaque, CullMode::kOff, false, false});
  Shader::Register("Hidden/Depth", kCommonVertex, kDepthFragment, {});
  Shader::Register("UI/Default", kCommonVertex, kUiFragment,
                   {BlendMode::kAlpha, CullMode::kOff, false, false, kTransparentQueue})
      .SetDefaultFloat("_SpriteAlpha", 1);
  // Blended from both sides without writing depth, so fog pieces never hide one another, and after the other
  // transparent work, so that tints on the ground never draw over the fog.
  const ShaderState fog{BlendMode::kAlpha, CullMode::kOff, false, true, kTransparentQueue + 100};
  // The fog darkens with the map's night colour.
  for (const auto& [name, fragment] :
       {std::pair{"Map/Fog", kFogFragment}, std::pair{"Map/FogMask", kFogMaskFragment}}) {
    Shader& shader = Shader::Register(name, kFogVertex, fragment, fog);
    shader.SetTag("RenderType", "Transparent");
    shader.SetDefaultColor("_NightColor", Color::White());
  }
  Shader& bakedSkin = Shader::Register("Map/BakedSkin", kBakedVertex, kLitFragment, {});
  bakedSkin.SetTag("RenderType", "Opaque");
  Shader& bakedRigid =
      Shader::Register("Map/BakedRigid", std::string("#define RIGID\n") + kBakedVertex, kLitFragment, {});
  bakedRigid.SetTag("RenderType", "Opaque");
  // "_MainColor" tints like "_Color"; the lit ones glow by "_EmissionColor" plus "_Emission". Both names are in use.
  for (Shader* shader : {&unlit, &transparent, &lit, &fade, &bakedSkin, &bakedRigid}) {
    shader->SetDefaultColor("_MainColor", Color::White());
  }
  for (Shader* shader : {&lit, &fade, &bakedSkin, &bakedRigid}) {
    shader->SetDefaultColor("_EmissionColor", Color::Clear());
    shader->SetDefaultColor("_Emission", Color::Clear());
  }
}

struct ShaderGlobals {
  std::map<std::string, float, std::less<>> floats;
  std::map<std::string, Color, std::less<>> colors;
  std::map<std::string, Handle<Texture>, std::less<>> textures;
  int maximumLod = std::numeric_limits<int>::max();
};
RunLocal<ShaderGlobals> g_globals;

}  // namespace

void Shader::SetGlobalFloat(std::string_view name, float value) { g_globals->floats[std::string(name)] = value; }

float Shader::GlobalFloat(std::string_view name) {
  const auto& floats = g_globals->floats;
  const auto it = floats.find(name);
  return it == floats.end() ? 0.0f : it->second;
}

const std::map<std::string, float, std::less<>>& Shader::GlobalFloats() { return g_globals->floats; }

void Shader::SetGlobalColor(std::string_view name, Color value) { g_globals->colors[std::string(name)] = value; }

Color Shader::GlobalColor(std::string_view name) {
  const auto& colors = g_globals->colors;
  const auto it = colors.find(name);
  return it == colors.end() ? Color::Black() : it->second;
}

const std::map<std::string, Color, std::less<>>& Shader::GlobalColors() { return g_globals->colors; }
void Shader::SetGlobalTexture(std::string_view name, Texture* texture) {
  g_globals->textures[std::string(name)] = texture;
}
Texture* Shader::GlobalTexture(std::string_view name) {
  const auto& textures = g_globals->textures;
  const auto it = textures.find(name);
  return it == textures.end() ? nullptr : it->second.Get();
}
const std::map<std::string, Handle<Texture>, std::less<>>& Shader::GlobalTextures() { return g_globals->textures; }
void Shader::SetGlobalMaximumLOD(int lod) { g_globals->maximumLod = lod; }
int Shader::GlobalMaximumLOD() { return g_globals->maximumLod; }
std::string Shader::Tag(std::string_view name) const {
  const auto it = tags_.find(name);
  return it == tags_.end() ? std::string() : it->second;
}

std::optional<float> Shader::DefaultFloat(std::string_view name) const {
  const auto it = defaultFloats_.find(name);
  if (it == defaultFloats_.end()) return std::nullopt;
  return it->second;
}

bool Shader::IsWithinLOD() const { return state_.lod <= g_globals->maximumLod && state_.lod <= maximumLod_; }

Shader::~Shader() {
  if (!Display::IsOpen()) return;
  for (auto& [key, program] : programs_) {
    if (program && program != (g_shaders.Exists() ? g_shaders->errorProgram : 0)) glDeleteProgram(program);
  }
}

const char* Shader::CommonVertexSource() { return kCommonVertex; }

Shader& Shader::Register(std::string name, std::string vertexSource, std::string fragmentSource, ShaderState state) {
  auto& r = *g_shaders;
  Shader& shader = MakeAsset<Shader>(name);
  shader.SetName(name);  // the whole name, slashes and all
  shader.vertex_ = std::move(vertexSource);
  shader.fragment_ = std::move(fragmentSource);
  shader.samplesYuv_ = shader.fragment_.find("YUV_MAIN") != std::string::npos;
  shader.state_ = state;
  if (auto it = r.byName.find(name); it != r.byName.end()) AssetStore::Release(it->second.Get());
  r.byName[name] = &shader;
  return shader;
}

namespace {

// Names are never dropped, so a name's id and the reference PropertyName gives stay valid for the process.
struct PropertyIds {
  std::mutex mutex;
  std::deque<std::string> names;
  std::map<std::string, int, std::less<>> ids;
};

PropertyIds& Properties() {
  static PropertyIds properties;
  return properties;
}

}  // namespace

int Shader::PropertyToID(std::string_view name) {
  auto& properties = Properties();
  std::lock_guard lock(properties.mutex);
  if (auto found = properties.ids.find(name); found != properties.ids.end()) return found->second;
  const int id = static_cast<int>(properties.names.size());
  properties.names.emplace_back(name);
  properties.ids.emplace(properties.names.back(), id);
  return id;
}

const std::string& Shader::PropertyName(int id) {
  static const std::string kNone;
  auto& properties = Properties();
  std::lock_guard lock(properties.mutex);
  if (id < 0 || static_cast<std::size_t>(id) >= properties.names.size()) return kNone;
  return properties.names[static_cast<std::size_t>(id)];
}

Shader* Shader::Find(std::string_view name) {
  RegisterBuiltIns();
  auto& r = *g_shaders;
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second.Get();
}

std::uint32_t Shader::Program(const std::string& keywords) {
  if (auto it = programs_.find(keywords); it != programs_.end()) return it->second;
  const std::string defines = Defines(keywords);
  std::string log;
  std::uint32_t program = Link(kHeader + defines + vertex_, kHeader + defines + fragment_, log);
  if (!program) {
    Console::Error("shader " + Name() + " [" + keywords + "] does not compile: " + log);
    program = ErrorProgram();
  }
  programs_[keywords] = program;
  return program;
}

}  // namespace platform
