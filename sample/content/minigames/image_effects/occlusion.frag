// Fast screen-space ambient occlusion from the camera's depth picture, in three passes chosen by PASS_0 to PASS_2: the
// occlusion pass compares each pixel's depth with pairs of opposite samples at _Radius (world units, shrinking with
// distance) and counts the creases, where both lie nearer than a flat surface would, up to _Area deep (FAST takes two
// pairs instead of four), the blur pass spreads it by _BlurAmount,
// and the combine pass darkens the picture by the blurred occlusion (_BlurTex) times _Intensity. Depth reads back
// from its 24 bits in RGB. The header (version and precision) comes with the shader.
in vec2 vUv;
in vec4 vColor;
in vec3 vNormal;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _BlurTex;
uniform float _Intensity;
uniform float _BlurAmount;
uniform float _Radius;
uniform float _Area;
uniform vec4 _ProjectionParams;
out vec4 fragColor;

float Depth(vec2 uv) {
  vec3 bytes = floor(texture(_CameraDepthTexture, uv).rgb * 255.0 + 0.5);
  return dot(bytes, vec3(65536.0, 256.0, 1.0)) / 16777215.0;
}

void main() {
#if defined(PASS_0)
  float d = Depth(vUv);
  if (d > 0.999) {
    fragColor = vec4(0.0);
    return;
  }
#ifdef FAST
  const int kPairs = 2;
#else
  const int kPairs = 4;
#endif
  float range = _ProjectionParams.y - _ProjectionParams.x;
  float view = d * range + _ProjectionParams.x;
  vec2 radius = vec2(1.0, _MainTex_TexelSize.z * _MainTex_TexelSize.y) * _Radius * 0.35 / max(view, 0.1);
  float occlusion = 0.0;
  for (int i = 0; i < kPairs; ++i) {
    float a = 3.14159265 * (float(i) + 0.25) / float(kPairs);
    vec2 offset = vec2(cos(a), sin(a)) * radius;
    // A flat surface has its two opposite samples as far on average as the pixel; a crease has them nearer.
    float crease = (2.0 * d - Depth(vUv + offset) - Depth(vUv - offset)) * range;
    // Far deeper than the area: an object standing in front, not a crease.
    float inRange = clamp(1.0 - (crease - 0.5 * _Area) / (0.5 * _Area), 0.0, 1.0);
    occlusion += crease > 0.05 ? clamp(crease / (_Area * 0.5), 0.0, 1.0) * inRange : 0.0;
  }
  fragColor = vec4(vec3(occlusion / float(kPairs)), 1.0);
#elif defined(PASS_1)
  vec2 step = _MainTex_TexelSize.xy * max(_BlurAmount, 0.0);
  float sum = 0.0;
  for (int y = -1; y <= 1; ++y) {
    for (int x = -1; x <= 1; ++x) sum += texture(_MainTex, vUv + vec2(float(x), float(y)) * step).r;
  }
  fragColor = vec4(vec3(sum / 9.0), 1.0);
#else
  vec4 base = texture(_MainTex, vUv);
  float occlusion = texture(_BlurTex, vUv).r;
  fragColor = vec4(base.rgb * (1.0 - clamp(occlusion * _Intensity, 0.0, 1.0)), base.a);
#endif
}
