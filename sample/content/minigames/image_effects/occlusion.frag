// Fast screen-space ambient occlusion from the camera's depth picture, in three passes chosen by PASS_0 to PASS_2: the
// occlusion pass compares each pixel's depth with samples on a ring of _Radius (in hundredths of the view) and counts
// the nearer ones within _Area (FAST takes four samples instead of eight), the blur pass spreads it by _BlurAmount,
// and the combine pass darkens the picture by the blurred occlusion (_BlurTex) times _Intensity. Depth unpacks from
// RGB as dot(rgb, (1, 1/255, 1/65025)). The header (version and precision) comes with the shader.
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
out vec4 fragColor;

float Depth(vec2 uv) { return dot(texture(_CameraDepthTexture, uv).rgb, vec3(1.0, 1.0 / 255.0, 1.0 / 65025.0)); }

void main() {
#if defined(PASS_0)
  float d = Depth(vUv);
  if (d > 0.999) {
    fragColor = vec4(0.0);
    return;
  }
#ifdef FAST
  const int kSamples = 4;
#else
  const int kSamples = 8;
#endif
  float radius = _Radius * 0.01 / max(d * 10.0, 0.2);
  float occlusion = 0.0;
  for (int i = 0; i < kSamples; ++i) {
    float a = 6.2831853 * (float(i) + 0.5) / float(kSamples);
    vec2 at = vUv + vec2(cos(a), sin(a) * _MainTex_TexelSize.w * _MainTex_TexelSize.x) * radius;
    float nearer = d - Depth(at);
    occlusion += nearer > 0.0005 ? clamp(1.0 - nearer / (_Area * 0.05), 0.0, 1.0) : 0.0;
  }
  fragColor = vec4(vec3(occlusion / float(kSamples)), 1.0);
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
