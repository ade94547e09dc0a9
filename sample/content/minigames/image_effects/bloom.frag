// Fast bloom over a half-resolution pyramid, in four passes chosen by PASS_0 to PASS_3: the prefilter keeps what is
// brighter than the threshold (with a soft knee, _BloomData = threshold, threshold - knee, 2 knee, 1 / (4 knee)),
// the downsample averages four taps, the upsample mixes the level below (_BloomTex) in by _BlurAmount (the more, the
// wider the glow), and the
// combine adds the bloom tinted by _BloomColor to the picture. With _USE_RGBM the pyramid stores colours beyond 1 as
// RGBM in 8-bit targets. The header (version and precision) comes with the shader.
in vec2 vUv;
in vec4 vColor;
in vec3 vNormal;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform sampler2D _BloomTex;
uniform float _BlurAmount;
uniform vec4 _BloomColor;
uniform vec4 _BloomData;
out vec4 fragColor;

const float kRange = 2.0;

vec4 Encode(vec3 c) {
#ifdef _USE_RGBM
  c /= kRange;
  float m = clamp(max(max(c.r, c.g), max(c.b, 1e-6)), 0.0, 1.0);
  m = ceil(m * 255.0) / 255.0;
  return vec4(c / m, m);
#else
  return vec4(c, 1.0);
#endif
}

vec3 Decode(vec4 c) {
#ifdef _USE_RGBM
  return c.rgb * c.a * kRange;
#else
  return c.rgb;
#endif
}

vec3 Box(sampler2D t, vec2 uv, vec2 texel) {
  vec4 d = texel.xyxy * vec4(-1.0, -1.0, 1.0, 1.0);
  return (Decode(texture(t, uv + d.xy)) + Decode(texture(t, uv + d.zy)) + Decode(texture(t, uv + d.xw)) +
          Decode(texture(t, uv + d.zw))) * 0.25;
}

// Nine taps weighted 1-2-1 in each direction: the level below, smoothed as it is stretched.
vec3 Tent(sampler2D t, vec2 uv, vec2 step) {
  vec3 sum = Decode(texture(t, uv)) * 4.0;
  sum += (Decode(texture(t, uv + vec2(step.x, 0.0))) + Decode(texture(t, uv - vec2(step.x, 0.0))) +
          Decode(texture(t, uv + vec2(0.0, step.y))) + Decode(texture(t, uv - vec2(0.0, step.y)))) * 2.0;
  sum += Decode(texture(t, uv + step)) + Decode(texture(t, uv - step)) + Decode(texture(t, uv + vec2(step.x, -step.y))) +
         Decode(texture(t, uv + vec2(-step.x, step.y)));
  return sum / 16.0;
}

void main() {
  vec2 texel = _MainTex_TexelSize.xy;
#if defined(PASS_0)
  vec3 c = texture(_MainTex, vUv).rgb;
  float brightness = max(c.r, max(c.g, c.b));
  float soft = clamp(brightness - _BloomData.y, 0.0, _BloomData.z);
  soft = soft * soft * _BloomData.w;
  float contribution = max(soft, brightness - _BloomData.x) / max(brightness, 1e-5);
  fragColor = Encode(c * contribution);
#elif defined(PASS_1)
  fragColor = Encode(Box(_MainTex, vUv, texel));
#elif defined(PASS_2)
  vec3 here = Box(_MainTex, vUv, texel * 0.5);
  vec3 below = Tent(_BloomTex, vUv, texel);
  fragColor = Encode(mix(here, below, clamp(_BlurAmount, 0.0, 1.0)));
#else
  vec4 base = texture(_MainTex, vUv);
  vec3 bloom = Tent(_BloomTex, vUv, texel * 2.0) * _BloomColor.rgb;
  fragColor = vec4(base.rgb + bloom, base.a);
#endif
}
