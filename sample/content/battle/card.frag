// A part of a battle card: its texture, tinted by _Color and the vertex colour, lightly shaded by its facing, then
// greyed or dissolved.
in vec2 vUv;
in vec4 vColor;
in vec3 vNormal;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
  vec4 c = texture(_MainTex, vUv) * _Color * vColor;
  vec3 n = vNormal;
  float facing = dot(n, n) > 0.0 ? abs(dot(normalize(n), normalize(vec3(-0.45, 0.55, -0.7)))) : 1.0;
  c.rgb *= 0.74 + 0.26 * facing;
  c = CardEffects(c);
  if (c.a < 0.004) discard;
  fragColor = c;
}
