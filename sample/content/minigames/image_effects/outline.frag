// Outlines over the picture from the outline buffer (_OutlineSource, one channel per outline colour), in two passes
// chosen by PASS_0 and PASS_1. Pass 0 copies the buffer and adds, where a pixel of one colour touches another colour,
// both channels, so lines run between colours too. Pass 1 draws a line of _LineColor1..3 where the buffer is empty
// but a neighbour within _LineThicknessX/Y holds a colour (the diagonals too with _CornerOutlines), and fills the
// inside by _FillAmount (with _FillColor or _FillTexture when asked); _Dark blends the lines over the picture,
// otherwise they are added to it. The header (version and precision) comes with the shader.
in vec2 vUv;
in vec4 vColor;
in vec3 vNormal;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform sampler2D _OutlineSource;
uniform sampler2D _FillTexture;
uniform float _LineThicknessX;
uniform float _LineThicknessY;
uniform float _LineIntensity;
uniform float _FillAmount;
uniform vec4 _FillColor;
uniform float _UseFillColor;
uniform float _UseFillTexture;
uniform float _FillTextureScaleX;
uniform float _FillTextureScaleY;
uniform vec4 _LineColor1;
uniform vec4 _LineColor2;
uniform vec4 _LineColor3;
uniform float _FlipY;
uniform float _Dark;
uniform float _CornerOutlines;
out vec4 fragColor;

vec3 Buffer(vec2 uv) {
  if (_FlipY > 0.5) uv.y = 1.0 - uv.y;
  return texture(_OutlineSource, uv).rgb;
}

vec3 Around(vec2 uv) {
  vec2 t = vec2(_LineThicknessX, _LineThicknessY);
  vec3 m = max(max(Buffer(uv + vec2(t.x, 0.0)), Buffer(uv - vec2(t.x, 0.0))),
               max(Buffer(uv + vec2(0.0, t.y)), Buffer(uv - vec2(0.0, t.y))));
  if (_CornerOutlines > 0.5) {
    m = max(m, max(max(Buffer(uv + t), Buffer(uv - t)), max(Buffer(uv + vec2(t.x, -t.y)), Buffer(uv + vec2(-t.x, t.y)))));
  }
  return m;
}

void main() {
#if defined(PASS_0)
  vec3 here = Buffer(vUv);
  vec3 near = Around(vUv);
  bool mixed = dot(here, vec3(1.0)) > 0.5 && dot(step(0.5, near) * (1.0 - step(0.5, here)), vec3(1.0)) > 0.5;
  fragColor = vec4(mixed ? vec3(0.0) : here, 1.0);
#else
  vec4 base = texture(_MainTex, vUv);
  vec3 here = step(0.5, Buffer(vUv));
  vec3 near = step(0.5, Around(vUv));
  vec3 line = near * (1.0 - here);
  vec4 lineColor = _LineColor1 * line.r + _LineColor2 * line.g + _LineColor3 * line.b;
  float lineAlpha = clamp(max(line.r, max(line.g, line.b)), 0.0, 1.0);
  vec4 inside = _LineColor1 * here.r + _LineColor2 * here.g + _LineColor3 * here.b;
  if (_UseFillColor > 0.5) inside = _FillColor * max(here.r, max(here.g, here.b));
  if (_UseFillTexture > 0.5) {
    inside *= texture(_FillTexture, vUv * vec2(_FillTextureScaleX, _FillTextureScaleY));
  }
  float fill = max(here.r, max(here.g, here.b)) * _FillAmount;
  vec3 rgb = base.rgb;
  if (_Dark > 0.5) {
    rgb = mix(rgb, inside.rgb, fill);
    rgb = mix(rgb, lineColor.rgb, lineAlpha * clamp(_LineIntensity * 2.0, 0.0, 1.0));
  } else {
    rgb += inside.rgb * fill + lineColor.rgb * lineAlpha * _LineIntensity;
  }
  fragColor = vec4(rgb, base.a);
#endif
}
