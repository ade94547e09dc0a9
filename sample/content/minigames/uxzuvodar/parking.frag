// The car park's surface: asphalt with painted bay lines, "_Tiling".x bays across; "_BlendCoef" 1 fades the lines
// out to the plain start-screen look.
in vec2 vUv;
in vec4 vColor;
in vec3 vNormal;
uniform vec4 _Color;
uniform vec4 _Tiling;
uniform float _BlendCoef;
uniform vec4 _LightDir[4];
uniform vec4 _LightColor[4];
uniform int _LightCount;
uniform vec4 _Ambient;
out vec4 fragColor;
void main() {
  float bays = max(_Tiling.x, 1.0);
  vec2 uv = vUv * vec2(bays, bays * 2.0);
  float line = step(0.94, fract(uv.x)) * step(0.15, fract(uv.y)) * step(fract(uv.y), 0.85);
  vec3 asphalt = _Color.rgb;
  vec3 pattern = mix(asphalt, vec3(0.93, 0.92, 0.86), line);
  vec3 surface = mix(pattern, asphalt * 1.08, clamp(_BlendCoef, 0.0, 1.0));
  vec3 n = normalize(vNormal);
  vec3 light = _Ambient.rgb;
  for (int i = 0; i < 4; ++i) {
    if (i >= _LightCount) break;
    light += _LightColor[i].rgb * max(dot(n, -normalize(_LightDir[i].xyz)), 0.0);
  }
  fragColor = vec4(surface * light, 1.0);
}
