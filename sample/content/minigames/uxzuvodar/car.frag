// Car body: lit colour of the car's own "_Color", a highlight "_Albedo" added on top (the flash of a swipe) and a fade
// to grey by "_GrayscaleIntensity" (cars the tutorial holds back).
in vec2 vUv;
in vec4 vColor;
in vec3 vNormal;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _Albedo;
uniform float _GrayscaleIntensity;
uniform vec4 _LightDir[4];
uniform vec4 _LightColor[4];
uniform int _LightCount;
uniform vec4 _Ambient;
out vec4 fragColor;
void main() {
  vec4 albedo = texture(_MainTex, vUv) * _Color * vColor;
  vec3 n = normalize(vNormal);
  vec3 light = _Ambient.rgb;
  for (int i = 0; i < 4; ++i) {
    if (i >= _LightCount) break;
    light += _LightColor[i].rgb * max(dot(n, -normalize(_LightDir[i].xyz)), 0.0);
  }
  vec3 lit = albedo.rgb * light + _Albedo.rgb;
  float grey = dot(lit, vec3(0.299, 0.587, 0.114));
  fragColor = vec4(mix(lit, vec3(grey * 0.9 + 0.08), clamp(_GrayscaleIntensity, 0.0, 1.0)), albedo.a);
}
