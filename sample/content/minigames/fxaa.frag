// Fast approximate anti-aliasing over a camera's picture. Where the luma of a pixel's corners differs by more than
// the threshold (relative to the brightest, never under 1/32), the pixel is blended along the edge's direction;
// _Sharpness caps how far, in texels, the blend reaches. The header (version and precision) comes with the shader.
in vec2 vUv;
in vec4 vColor;
in vec3 vNormal;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _Sharpness;
uniform float _Threshold;
out vec4 fragColor;

float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

void main() {
  vec2 texel = _MainTex_TexelSize.xy;
  vec3 middle = texture(_MainTex, vUv).rgb;
  float lumaNW = Luma(texture(_MainTex, vUv + vec2(-1.0, 1.0) * texel).rgb);
  float lumaNE = Luma(texture(_MainTex, vUv + vec2(1.0, 1.0) * texel).rgb);
  float lumaSW = Luma(texture(_MainTex, vUv + vec2(-1.0, -1.0) * texel).rgb);
  float lumaSE = Luma(texture(_MainTex, vUv + vec2(1.0, -1.0) * texel).rgb);
  float lumaM = Luma(middle);
  float lumaMax = max(max(max(lumaNW, lumaNE), max(lumaSW, lumaSE)), lumaM);
  float lumaMin = min(min(min(lumaNW, lumaNE), min(lumaSW, lumaSE)), lumaM);
  if (lumaMax - lumaMin < max(1.0 / 32.0, lumaMax * _Threshold)) {
    fragColor = vec4(middle, 1.0);
    return;
  }
  vec2 dir = vec2((lumaSW + lumaSE) - (lumaNW + lumaNE), (lumaNW + lumaSW) - (lumaNE + lumaSE));
  float reduce = max((lumaNW + lumaNE + lumaSW + lumaSE) * (0.25 / 8.0), 1.0 / 128.0);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, vec2(-_Sharpness), vec2(_Sharpness)) * texel;
  vec3 near = 0.5 * (texture(_MainTex, vUv + dir * (1.0 / 3.0 - 0.5)).rgb +
                     texture(_MainTex, vUv + dir * (2.0 / 3.0 - 0.5)).rgb);
  vec3 far = near * 0.5 + 0.25 * (texture(_MainTex, vUv - dir * 0.5).rgb + texture(_MainTex, vUv + dir * 0.5).rgb);
  float lumaFar = Luma(far);
  fragColor = vec4((lumaFar < lumaMin || lumaFar > lumaMax) ? near : far, 1.0);
}
