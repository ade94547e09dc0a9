// What every card shader does to its colour: grey (GRAY_ON, by _Grayness) and dissolve (DISSOLVE_ON: the surface
// burns away where a noise of the world position falls below _SliceAmount, the noise moved by _BurnSeed, with a
// glowing rim just before the edge).
in vec3 vWorld;
uniform float _Grayness;
uniform float _SliceAmount;
uniform vec4 _BurnSeed;

float CardHash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }

float CardNoise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  float low = mix(CardHash(i), CardHash(i + vec2(1.0, 0.0)), u.x);
  float high = mix(CardHash(i + vec2(0.0, 1.0)), CardHash(i + vec2(1.0, 1.0)), u.x);
  return mix(low, high, u.y);
}

vec4 CardEffects(vec4 c) {
#ifdef GRAY_ON
  float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  c.rgb = mix(c.rgb, vec3(grey) * vec3(0.94, 0.96, 1.0), clamp(_Grayness, 0.0, 1.0));
#endif
#ifdef DISSOLVE_ON
  vec2 p = vWorld.xz * 0.12 + vWorld.y * vec2(0.05, 0.11);
  float n = CardNoise(p * 2.0 + _BurnSeed.xy) * 0.7 + CardNoise(p * 6.0 + _BurnSeed.zw) * 0.3;
  float edge = n - _SliceAmount;
  if (edge < 0.0) discard;
  if (_SliceAmount > 0.0 && edge < 0.06) {
    c.rgb = mix(vec3(1.0, 0.9, 0.45), vec3(0.85, 0.22, 0.04), edge / 0.06);
    c.a = max(c.a, 0.9);
  }
#endif
  return c;
}
